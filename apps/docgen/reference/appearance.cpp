// The appearance groups that controls publish as one property each.
#include "../Reference.h"

namespace docgen {
namespace {

// The push button's and the popup buttons' colors: four gradient stops each
// for the normal, hot (pressed) and disabled looks, the borders and the shadow.
const std::vector<TPropertyDoc> ButtonColors{
    {"BorderBottomColor", "Bottom border."},
    {"BorderDisabledColor", "Every border while disabled."},
    {"BorderLeftRightColor", "Left and right borders."},
    {"BorderTopColor", "Top border, and the back arrow's borders."},
    {"BGColor", "Gradient, top."},
    {"BGColorTo", "Gradient, just above the middle."},
    {"BGMirrorColor", "Gradient, just below the middle (the gloss's edge)."},
    {"BGMirrorColorTo", "Gradient, bottom."},
    {"BGHotColor", "Gradient while pressed, top."},
    {"BGHotColorTo", "Gradient while pressed, above the middle."},
    {"BGHotMirrorColor", "Gradient while pressed, below the middle."},
    {"BGHotMirrorColorTo", "Gradient while pressed, bottom."},
    {"BGDisabledColor", "Gradient while disabled, top."},
    {"BGDisabledColorTo", "Gradient while disabled, above the middle."},
    {"BGDisabledMirrorColor", "Gradient while disabled, below the middle."},
    {"BGDisabledMirrorColorTo", "Gradient while disabled, bottom."},
    {"HotFontColor", "Caption color while pressed (popup buttons; the push button keeps its font's)."},
    {"ShadowColor", "The shadow under the button."},
};

// A call can't stand alone at namespace scope, so it serves as the initializer of a constant and
// runs during static initialization, normally before main. Within one file these initializers run
// top to bottom, so ButtonColors is already filled when this line reads it. Moved to another
// source file, the list could still be empty here, because the order between files isn't fixed.
const bool Button = Register({.Class = "TIPhoneButtonAppearance", .Page = false, .Properties = ButtonColors});
// Takes the same list as the push button, so a changed text or a new color shows up under both
// classes. A line that holds for just one of them has to say so in its text, as HotFontColor does.
const bool PopupButton = Register({.Class = "TIPhonePopupButtonAppearance", .Page = false, .Properties = ButtonColors});

// The two sides and the thumb have two gradient stops each, so "To" means the bottom here, whereas
// in ButtonColors BGColorTo sits just above the middle. The disabled look has one background and
// one border for the whole switch, with no separate thumb colors. The "off" side and the thumb
// have a top border color of their own; the "on" side has a single border color.
const bool OnOff = Register({
    .Class = "TIPhoneOnOffButtonAppearance",
    .Page = false,
    .Properties =
        {
            {"DisabledBGColor", "Background gradient while disabled, top."},
            {"DisabledBGColorTo", "Background gradient while disabled, bottom."},
            {"DisabledBorderColor", "Border while disabled."},
            {"OffBGColor", "The \"off\" side's gradient, top."},
            {"OffBGColorTo", "The \"off\" side's gradient, bottom."},
            {"OffBorderColor", "Border of the \"off\" side."},
            {"OffBorderTopColor", "Top border of the \"off\" side."},
            {"OnBGColor", "The \"on\" side's gradient, top."},
            {"OnBGColorTo", "The \"on\" side's gradient, bottom."},
            {"OnBorderColor", "Border of the \"on\" side."},
            {"ThumbBGColor", "The thumb's gradient, top."},
            {"ThumbBGColorTo", "The thumb's gradient, bottom."},
            {"ThumbBorderColor", "The thumb's border."},
            {"ThumbBorderTopColor", "The thumb's top border."},
        },
});

// Two gradient schemes meet in this group. The filled part has four stops: FillBGColor,
// FillBGColorTo, FillBGMirrorColor and FillBGMirrorColorTo run from top to bottom, with the middle
// between the second and third. The empty track and the thumb have two, so their "To" color is the
// bottom one. "Hot" means dragged here, not pressed as on the buttons.
const bool Trackbar = Register({
    .Class = "TIPhoneTrackbarAppearance",
    .Page = false,
    .Properties =
        {
            {"BGColor", "The empty track's gradient, top."},
            {"BGColorTo", "The empty track's gradient, bottom."},
            {"BorderColor", "The track's border."},
            {"FillBGColor", "The filled track (left of the thumb), top."},
            {"FillBGColorTo", "The filled track, above the middle."},
            {"FillBGMirrorColor", "The filled track, below the middle."},
            {"FillBGMirrorColorTo", "The filled track, bottom."},
            {"ThumbBGColor", "The thumb's gradient, top."},
            {"ThumbBGColorTo", "The thumb's gradient, bottom."},
            {"ThumbHotBGColor", "The thumb while dragged, top."},
            {"ThumbHotBGColorTo", "The thumb while dragged, bottom."},
            {"ThumbBorderColor", "The thumb's border."},
        },
});

// The glass bar has two stops named without a "To": SelectorMirrorColor is its bottom, not a stop
// just below the middle as BGMirrorColor is elsewhere.
const bool Spinner = Register({
    .Class = "TIPhoneSpinnerAppearance",
    .Page = false,
    .Properties =
        {
            {"DisabledBGColor", "The wheels' background while disabled."},
            {"SelectorBorderColor", "Border of the glass bar over the selected row."},
            {"SelectorColor", "The glass bar's gradient, top."},
            {"SelectorMirrorColor", "The glass bar's gradient, bottom."},
        },
});

// Four stops as on the push button, but with no pressed or disabled set. The border names put the
// side last, so it is BorderColorTop here and BorderTopColor in ButtonColors; the strings can't be
// copied from one group to the other. Each border color also covers the arrow on its side of the
// panel.
const bool Popup = Register({
    .Class = "TIPhonePopupAppearance",
    .Page = false,
    .Properties =
        {
            {"BGColor", "The panel's gradient, top."},
            {"BGColorTo", "The panel's gradient, above the middle."},
            {"BGMirrorColor", "The panel's gradient, below the middle."},
            {"BGMirrorColorTo", "The panel's gradient, bottom."},
            {"BorderColorBottom", "The panel's lower border (and the arrow's below)."},
            {"BorderColorTop", "The panel's upper border (and the arrow's above)."},
        },
});

// Registered like the other groups although its class name lacks their "Appearance" ending.
// BGColorTo is the bottom of a two-stop gradient.
const bool Indicator = Register({
    .Class = "TIPhoneIndicator",
    .Page = false,
    .Properties =
        {
            {"BGColor", "The badge's gradient, top."},
            {"BGColorTo", "The badge's gradient, bottom."},
            {"BorderColor", "The badge's ring."},
        },
});

// Two kinds of special value need their meaning spelled out in the text: an empty DetailImage
// keeps the chevron, and -1 for ImageHeight or ImageWidth keeps the image's own size on that axis.
// With ImageHeight 40 and ImageWidth -1, for example, the image is 40 pixels high and as wide as
// its own width. A tapped row changes its gradient and text color only; there is no selected font.
const bool ListItem = Register({
    .Class = "TIPhoneListItemAppearance",
    .Page = false,
    .Properties =
        {
            {"CaptionFont", "The rows' caption."},
            {"CaptionMargins", "Room around the caption."},
            {"BGColor", "A row's gradient, top."},
            {"BGColorTo", "A row's gradient, bottom."},
            {"DetailFontColor", "Color of the disclosure chevron."},
            {"DetailImage", "An image in place of the chevron (its URL); empty: the chevron."},
            {"DetailMargins", "Room around the chevron."},
            {"Height", "Height of a row in pixels."},
            {"ImageMargins", "Room around a row's image."},
            {"ImageHeight", "Height of a row's image in pixels; -1: its own."},
            {"ImageWidth", "Width of a row's image in pixels; -1: its own."},
            {"Padding", "Pixels inside a row's edges."},
            {"ShowImage", "False leaves the rows' images out."},
            {"SectionFont", "The section headers' text."},
            {"SelectedBGColor", "A tapped row's gradient, top."},
            {"SelectedBGColorTo", "A tapped row's gradient, bottom."},
            {"SelectedFontColor", "A tapped row's text color."},
            {"NotesFont", "The line of notes under a caption."},
            {"NotesMargins", "Room around the notes."},
            {"ValueFont", "The value at a row's right."},
            {"ValueMargins", "Room around the value."},
        },
});

}  // namespace
}  // namespace docgen
