// Containers, transitions and popups: the device region, the page flip,
// the page transition and the popup panel.
#include "../Reference.h"

namespace docgen {
namespace {

// Registers the reference entries for the device region, the page flip and page transition that
// switch between such regions, and the popup panel, plus the item types the last two controls use.
// Each constant is a namespace-scope bool whose initializer calls Register, so the entries are
// added at program start, top to bottom, without a call from main; nothing here reads the bools.
// Designated initializers must follow the struct's member order, and a member left out takes its
// default. Taken from a static library, an object file like this is dropped by the linker unless
// something pulls it in.
const bool Region = Register({
    .Class = "TPEXIPhoneRegion",
    .Group = "Pages and containers",
    .Title = "device region",
    .Unit = "controls/ZUDErozoRegion.h",
    .Summary = "A region sized like the usable screen of an iPhone or an iPad, in portrait or landscape, on "
               "which one screen of controls is laid out. At run time it fills its parent (unless "
               "AutoClientAlignAtRuntime is off) and shows no border; the page flip and the page transition "
               "take regions of this class as their faces and pages.",
    .Properties =
        {
            {"AutoClientAlignAtRuntime", "True: in the page it fills its parent (Align alClient), whatever its "
                                         "size in the designer."},
            {"Device", "diPhone (320 x 355) or diPad (768 x 899); setting it resizes the region."},
            {"DeviceOrientation", "oVertical (portrait) or oHorizontal (landscape); setting it resizes the region."},
        },
});

// Each DOCGEN_METHOD line repeats the class as a bare name beside the string in Class, so renaming
// the control means changing both. The parentheses around the parameter list keep its commas
// inside one macro argument, which braces alone would not do; an empty pair of braces means no
// parameters. ActiveRegion only decides the face at load, later switches go through the two
// methods or the page's script.
const bool Flip = Register({
    .Class = "TPEXIPhonePageFlip",
    .Group = "Pages and containers",
    .Title = "page flip",
    .Unit = "controls/ZUDErozoPageFlip.h",
    .Summary = "Two device regions, a front and a back face, shown in one place and switched with an "
               "animation: slide, drop, flip, swing or turn. The server picks the face shown at load and "
               "switches faces from a callback; the page's own script can switch them too.",
    .Properties =
        {
            {"ActiveRegion", "The face shown when the page loads."},
            {"AnimationSpeed", "Milliseconds of a face switch."},
            {"AnimationType", "The animation of a switch."},
            {"BackRegion", "The device region on the back face."},
            {"BackBGColor", "The back face's gradient, top."},
            {"BackBGColorTo", "The back face's gradient, bottom."},
            {"BackFont", "The back face's font."},
            {"FrontRegion", "The device region on the front face."},
            {"FrontBGColor", "The front face's gradient, top."},
            {"FrontBGColorTo", "The front face's gradient, bottom."},
            {"FrontFont", "The front face's font."},
        },
    .Methods =
        {
            DOCGEN_METHOD(TPEXIPhonePageFlip, SlideToBack, ({}), "Switches to the back face."),
            DOCGEN_METHOD(TPEXIPhonePageFlip, SlideToFront, ({}), "Switches to the front face."),
        },
});

// ActiveRegion is an index here, while the page flip's property of the same name picks a face.
// Since the page posts nothing back, a handler must not take ActiveRegion for the page now on
// view: after a load at page 0 and two steps forward, the user is two pages further on and the
// server has not been told.
const bool Transition = Register({
    .Class = "TPEXIPhonePageTransition",
    .Group = "Pages and containers",
    .Title = "page transition",
    .Unit = "controls/ZUDErozoPageTransition.h",
    .Summary = "Any number of device regions stacked as numbered pages, one shown at a time, stepping to the "
               "next or the previous page with the page flip's animations, as a phone application pushes and "
               "pops its screens. The current page is the page's own state; nothing is posted.",
    .Properties =
        {
            {"ActiveRegion", "Index of the page shown at load."},
            {"Regions", "The pages, in order."},
            {"TransitionSpeed", "Milliseconds of one step."},
            {"TransitionType", "The animation of a step."},
        },
    .Methods =
        {
            DOCGEN_METHOD(TPEXIPhonePageTransition, TransitionToNext, ({}), "Steps to the next page."),
            DOCGEN_METHOD(TPEXIPhonePageTransition, TransitionToPrevious, ({}), "Steps to the previous page."),
        },
});

// One element of the transition's Regions list. It points at a device region through IPhoneRegion
// and is not a region itself, in spite of the similar class name. The order in the list decides
// the page's number; Name and Tag have no part in it.
const bool TransitionPage = Register({
    .Class = "TIPhoneRegion",
    .Page = false,
    .Properties =
        {
            {"IPhoneRegion", "The device region this page shows."},
            {"Name", "A name of your own; not shown."},
            {"Tag", "A number of your own; not shown."},
        },
});

// Several properties only count in combination. With ptAbsolute the panel uses its own Left and
// Top and ignores PositionControl; with ptAtControl the ArrowPosition also decides on which side
// the panel lands. A ContentRegion replaces the button column. The two events report the same tap,
// but the async one has EventParams between Sender and Index, so the handlers are not
// interchangeable.
const bool Popup = Register({
    .Class = "TPEXIPhonePopup",
    .Group = "Pages and containers",
    .Title = "popup panel",
    .Unit = "controls/ZUDErozoPopup.h",
    .Summary = "A floating panel with rounded corners, a shadow and a speech-bubble arrow, an optional close "
               "mark and caption, and as its body a column of buttons or a region of the form. It sits where "
               "it is placed or next to another control; the server shows and hides it (ShowPopup), and so "
               "do its close mark and the page's script.",
    .Properties =
        {
            {"Appearance", "The panel's gradient and border colors."},
            {"ArrowPosition", "The edge that carries the arrow and the place along it; with ptAtControl also "
                              "where the panel goes."},
            {"Buttons", "The button column (when there is no ContentRegion)."},
            {"Caption", "The panel's caption; markup, so pass user text through HTMLEncode."},
            {"ContentRegion", "A region of the form shown as the body instead of the buttons."},
            {"Font", "The caption's font (its color is also the close mark's)."},
            {"PositionControl", "The control the panel points at with ptAtControl."},
            {"PositionType", "ptAbsolute: at its own Left and Top; ptAtControl: next to PositionControl."},
            {"ScriptEvents", "Your own script lines, run in the page when a button is tapped."},
            {"ShowArrow", "Shows the arrow."},
            {"ShowPopup", "Shown or hidden; set it in a callback to open or close the panel in place."},
            {"ShowCloseButton", "Shows the close mark."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhonePopup, OnButtonClick, TButtonClickEvent, ({"Sender", "Index"}),
                         "A button was tapped."),
            DOCGEN_EVENT(TPEXIPhonePopup, OnAsyncButtonClick, TIWAsyncButtonClickEvent,
                         ({"Sender", "EventParams", "Index"}), "A button was tapped."),
        },
});

// ButtonType falls through to a default: btRound gives 14 px, btSquare 0, and whatever other value
// 6. Enabled and Visible differ in effect, as a disabled button stays in the column and ignores
// taps, while an invisible one takes no place. A set ImageURL wins over Caption.
const bool PopupButton = Register({
    .Class = "TIPhonePopupButton",
    .Page = false,
    .Properties =
        {
            {"Appearance", "The button's colors."},
            {"ButtonType", "The corners: btRound 14 px, btSquare none, otherwise 6 px."},
            {"Caption", "The button's text; markup, so pass user text through HTMLEncode."},
            {"DisabledFont", "The caption's font while disabled."},
            {"Enabled", "False: the disabled look, and taps do nothing."},
            {"Font", "The caption's font."},
            {"ImageURL", "An image shown instead of the caption (a URL)."},
            {"Name", "A name of your own; not shown."},
            {"Visible", "False leaves the button out."},
        },
});

}  // namespace
}  // namespace docgen
