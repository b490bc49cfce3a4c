// The framework's own controls and what every control has: position,
// state, regions, borders, margins.
#include "../Reference.h"

namespace docgen {
namespace {

// Describes what the controls have in common, then the framework's label, edit field and region,
// on which phone controles build. Position and state are told once under TIWBaseControl; an entry
// elsewhere repeats such a property only to give its special meaning, as the list does for Align.
// Aligned siblings share the parent: in a parent 355 px high, an alTop bar of 44 and an alBottom
// bar of 49 leave 262 px for alClient. Region and Edit are also constant names in other files,
// which is legal because the unnamed namespace keeps each one local.
const bool Common = Register({
    .Class = "TIWBaseControl",
    .Page = false,
    .Properties =
        {
            {"Left", "Pixels from its parent's left edge (with Align alNone)."},
            {"Top", "Pixels from its parent's top edge (with Align alNone)."},
            {"Width", "Width in pixels; the page does not scale it."},
            {"Height", "Height in pixels."},
            {"Align", "alNone: placed by Left and Top; alTop, alBottom: a bar along that edge, full width; "
                      "alLeft, alRight: a column; alClient: fills what the aligned others leave."},
            {"Visible", "False hides it (it keeps its place in the page, hidden)."},
            {"Enabled", "False shows it disabled; the server then takes no posted value and runs no event for it."},
            {"ZIndex", "Stacking order among its siblings; higher is in front."},
            {"TabOrder", "Keyboard order of the page's fields; -1 is none."},
            {"Hint", "Tooltip text (the element's title)."},
            {"Parent", "The form or region it sits in; set it with SetParent, which places it."},
        },
});

// Whether to call HTMLEncode depends on RawText. With it false the caption is escaped already, and
// encoding it first would escape it twice, so that an ampersand shows up as its entity. With it
// true the encoding is up to the caller.
const bool Label = Register({
    .Class = "TIWLabel",
    .Group = "The framework's own",
    .Title = "text label",
    .Unit = "web/Controls.h",
    .Summary = "A line or block of text at a fixed place. Its caption is escaped as text unless RawText "
               "is set, so it can show what a user typed; the page updates it in place when a callback "
               "changes it.",
    .Properties =
        {
            {"Caption", "The text; with RawText false it is escaped, so any user text is safe."},
            {"Font", "Family, size in pixels, color and style of the text."},
            {"BGColor", "Background color; none leaves the page's showing."},
            {"RawText", "True writes Caption as it stands, markup included: then pass user text through HTMLEncode."},
        },
});

// Text is filled before events run, so a handler can read it straight away. The colors fall back
// in steps: no FocusColor keeps BGColor, and no BGColor leaves the browser's. MaxLength 5 holds in
// the page and on the server alike.
const bool Edit = Register({
    .Class = "TIWCustomEdit",
    .Group = "The framework's own",
    .Title = "plain edit field",
    .Unit = "web/Controls.h",
    .Summary = "A plain one-line text field. What the user types is posted with the next submit or callback "
               "and becomes Text before any event runs; the phone edit TPEXIPhoneEdit builds on it.",
    .Properties =
        {
            {"Text", "The field's text: what the page shows, and what the user typed once a request came back."},
            {"BGColor", "Background color; none is the browser's."},
            {"FocusColor", "Background color while the field has the focus; none keeps BGColor."},
            {"Alignment", "Where the text sits in the field."},
            {"MaxLength", "Most characters the field takes (and the server keeps); 0 is no limit."},
            {"ReadOnly", "True: the user can select but not change the text."},
            {"PasswordPrompt", "True masks the characters."},
            {"Font", "Family, size in pixels, color and style of the text."},
        },
});

// Child positions count from the region, not from the page: in a borderless region at Left 50, a
// control with Left 10 sits 60 px from the edge of the region's parent.
const bool Region = Register({
    .Class = "TIWRegion",
    .Group = "The framework's own",
    .Title = "region",
    .Unit = "web/Controls.h",
    .Summary = "A container: the controls whose parent it is are placed inside it, by their own Left and "
               "Top or by their Align within its client area, and move, hide and clip with it. The popup "
               "shows a region as its body; the device region, the scroll region and the showcase's pages "
               "are regions.",
    .Properties =
        {
            {"BorderOptions", "Width, style and color of its border."},
            {"Color", "Background color; none is transparent."},
        },
});

// A border needs both a width and a style: NumericWidth 2 with brsNone draws nothing, and neither
// does a line style with width 0.
const bool BorderOptions = Register({
    .Class = "TIWContainerBorderOptions",
    .Page = false,
    .Properties =
        {
            {"Color", "Border color; none is the browser's."},
            {"NumericWidth", "Border width in pixels; 0 is none."},
            {"Style", "Line style of the border; brsNone is none."},
        },
});

}  // namespace
}  // namespace docgen
