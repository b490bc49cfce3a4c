// Buttons and bars: the push button, header, footer, on/off switch and
// the page style.
#include "../Reference.h"

namespace docgen {
namespace {

// The parameter names of an event stand in parentheses around their braces because the
// preprocessor doesn't treat braces as grouping: without the parentheses, the comma in {"Sender",
// "EventParams"} would split it into two macro arguments. The fields must follow the order in
// which the struct declares them, as C++ requires of designated initializers. The unnamed
// namespace lets this constant share the name Button with the one in appearance.cpp without a
// clash at link time.
const bool Button = Register({
    .Class = "TPEXIPhoneButton",
    .Group = "Bars and buttons",
    .Title = "push button",
    .Unit = "controls/ZUDErozoButton.h",
    .Summary = "A glossy navigation-bar button in one of four shapes, with an optional image beside its "
               "caption. A tap runs the developer's own script lines first, then calls the server back "
               "(OnAsyncButtonClick) or submits the page (OnButtonClick).",
    .Properties =
        {
            {"Appearance", "Its colors: gradients for normal, pressed and disabled, borders, shadow."},
            {"ButtonType", "Shape: btDefault (6 px corners), btRound (14 px), btSquare, btBack (an arrow on the "
                           "left in the iPhone's browser, elsewhere as btDefault)."},
            {"Caption", "The text; goes into the page as markup, so pass user text through HTMLEncode."},
            {"Enabled", "False shows the disabled look and DisabledFont; taps do nothing."},
            {"ScriptEvents", "Your own script lines, run in the page before the call to the server."},
            {"Font", "The caption's font."},
            {"DisabledFont", "The caption's font while disabled."},
            {"ImagePosition", "Which side of the caption ImageURL shows on."},
            {"ImageURL", "An image beside the caption (a URL); empty: none."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneButton, OnButtonClick, TNotifyEvent, ({"Sender"}), "The button was tapped."),
            DOCGEN_EVENT(TPEXIPhoneButton, OnAsyncButtonClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The button was tapped."),
        },
});

// The double braces are both needed: the outer pair is the list, the inner pair its single entry
// of name and text.
const bool ButtonScript = Register({
    .Class = "TIPhoneButtonScriptEvents",
    .Page = false,
    .Properties = {{"Click", "Lines run when the button is tapped, before the call to the server."}},
});

// Each button has two events, one that submits the page and one that calls back, told apart by
// "Async" in the name and by the handler type. They are listed here because the header publishes
// them, not its buttons, whose own entries below hold properties only. Long texts are split into
// adjacent literals that the compiler joins without a gap, so each piece but the last must end in
// a space.
const bool Header = Register({
    .Class = "TPEXIPhoneHeader",
    .Group = "Bars and buttons",
    .Title = "header bar",
    .Unit = "controls/ZUDErozoHeader.h",
    .Summary = "The title bar at the top of a page: a centred caption with a left (by default back-arrow) "
               "and a right button over it. It aligns itself to the top; the list and the scroll region take "
               "its height off the window's.",
    .Properties =
        {
            {"BGColor", "The bar's gradient, top."},
            {"BGColorTo", "The bar's gradient, bottom."},
            {"Caption", "The title; goes into the page as markup, so pass user text through HTMLEncode."},
            {"Font", "The title's font."},
            {"RightButton", "The button at the right end."},
            {"LeftButton", "The button at the left end (a back arrow in the iPhone's browser)."},
            {"ScriptEvents", "Your own script lines for each button, run before the call to the server."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneHeader, OnLeftButtonClick, TNotifyEvent, ({"Sender"}),
                         "The left button was tapped."),
            DOCGEN_EVENT(TPEXIPhoneHeader, OnRightButtonClick, TNotifyEvent, ({"Sender"}),
                         "The right button was tapped."),
            DOCGEN_EVENT(TPEXIPhoneHeader, OnAsyncLeftButtonClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The left button was tapped."),
            DOCGEN_EVENT(TPEXIPhoneHeader, OnAsyncRightButtonClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The right button was tapped."),
        },
});

// The header's two buttons publish the same properties.
const std::vector<TPropertyDoc> HeaderButtonLines{
    {"Appearance", "The button's colors."},
    {"ButtonType", "Shape (the left button's btBack is the arrow); on the right it picks the corners."},
    {"Caption", "The button's text; markup, so pass user text through HTMLEncode. Empty shows an empty "
                "button: hide it with Visible."},
    {"Font", "The button's font."},
    {"ImageURL", "An image in the button (a URL); empty: none."},
    {"Visible", "False leaves the button out."},
};
// Reads HeaderButtonLines, which is initialized just above, so the list has to stay ahead of both
// calls. An empty Caption doesn't remove a button; only Visible set to False does.
const bool LeftButton = Register({.Class = "TPEXLeftButton", .Page = false, .Properties = HeaderButtonLines});
// Shares its texts with the left button, so each has to be true at both ends of the bar.
// ButtonType shows how: one line tells what btBack does on the left and what the setting does on
// the right.
const bool RightButton = Register({.Class = "TPEXRightButton", .Page = false, .Properties = HeaderButtonLines});

// One entry serves two controls, so its list is the union of their properties: the first two
// belong to the header, the third to the popup. A second entry under the same class name would
// split them.
const bool HeaderScript = Register({
    .Class = "TIPhoneHeaderScriptEvents",
    .Page = false,
    .Properties =
        {
            {"LeftButtonClick", "Lines run when the left button is tapped."},
            {"RightButtonClick", "Lines run when the right button is tapped."},
            // The popup's script events carry the same class name.
            {"ButtonClick", "Lines run when a popup button is tapped, before the call to the server."},
        },
});

// Its ends are plain image URLs rather than button objects like the header's, so there is no
// Visible or Caption for them: an empty URL is what leaves an image out. With LeftImageURL set and
// RightImageURL empty, the bar shows one image at its left end. Like the header, it takes its
// height off the window's for the list and the scroll region, so the two Summary texts should
// change together.
const bool Footer = Register({
    .Class = "TPEXIPhoneFooter",
    .Group = "Bars and buttons",
    .Title = "footer bar",
    .Unit = "controls/ZUDErozoFooter.h",
    .Summary = "The bar at the bottom of a page: a centred caption and an image button at either end. It "
               "aligns itself to the bottom; the list and the scroll region take its height off the window's.",
    .Properties =
        {
            {"BGColor", "The bar's gradient, top."},
            {"BGColorTo", "The bar's gradient, bottom."},
            {"Caption", "The text; goes into the page as markup, so pass user text through HTMLEncode."},
            {"Font", "The caption's font."},
            {"LeftImageURL", "The image button at the left end (a URL); empty: none."},
            {"RightImageURL", "The image button at the right end (a URL); empty: none."},
            {"ScriptEvents", "Your own script lines for each image, run before the call to the server."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneFooter, OnLeftImageClick, TNotifyEvent, ({"Sender"}), "The left image was tapped."),
            DOCGEN_EVENT(TPEXIPhoneFooter, OnRightImageClick, TNotifyEvent, ({"Sender"}),
                         "The right image was tapped."),
            DOCGEN_EVENT(TPEXIPhoneFooter, OnAsyncLeftImageClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The left image was tapped."),
            DOCGEN_EVENT(TPEXIPhoneFooter, OnAsyncRightImageClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The right image was tapped."),
        },
});

// The property names follow the events without their "On": LeftImageClick here goes with
// OnLeftImageClick and OnAsyncLeftImageClick on the footer. The script lines run first, then the
// call to the server.
const bool FooterScript = Register({
    .Class = "TIPhoneFooterScriptEvents",
    .Page = false,
    .Properties =
        {
            {"LeftImageClick", "Lines run when the left image is tapped."},
            {"RightImageClick", "Lines run when the right image is tapped."},
        },
});

// The order differs from the push button's: the switch turns in the page first, then the script
// lines run, and the server hears of it last. A tap on a switch at bsOn shows "off" at once, and a
// handler then finds ButtonState at bsOff. With no handler the new state waits for the next
// request, whatever causes it. Appearance has its say under btCustom only; btDefault and btSystem
// bring their own standard colors.
const bool Switch = Register({
    .Class = "TPEXIPhoneOnOffButton",
    .Group = "Bars and buttons",
    .Title = "on/off switch",
    .Unit = "controls/ZUDErozoOnOffButton.h",
    .Summary = "A switch whose \"on\" label, thumb and \"off\" label slide as one strip. A tap turns it over in "
               "the page at once; its state reaches the server (ButtonState) with the next request, and the "
               "tap can also call back or submit.",
    .Properties =
        {
            {"Appearance", "Its colors (used as set with ButtonType btCustom)."},
            {"ButtonState", "bsOn or bsOff: what the page shows, and what the user left it at."},
            {"ButtonType", "btDefault: the standard blue; btSystem: the standard orange; btCustom: Appearance's colors."},
            {"Enabled", "False greys it out; taps do nothing."},
            {"OffCaption", "The label of the \"off\" side; markup, so pass user text through HTMLEncode."},
            {"OnCaption", "The label of the \"on\" side; markup, so pass user text through HTMLEncode."},
            {"DisabledFont", "The labels' font while disabled."},
            {"OffFont", "The \"off\" label's font."},
            {"OnFont", "The \"on\" label's font."},
            {"ScriptEvents", "Your own script lines, run in the page after the toggle."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneOnOffButton, OnButtonClick, TNotifyEvent, ({"Sender"}),
                         "The switch was turned; ButtonState is the new state."),
            DOCGEN_EVENT(TPEXIPhoneOnOffButton, OnAsyncButtonClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The switch was turned; ButtonState is the new state."),
        },
});

// The text says "after it turned" because lines run here already meet the new state, while the
// push button's Click has no state to turn and is described by its place before the server call.
const bool SwitchScript = Register({
    .Class = "TIPhoneOnOffButtonScriptEvents",
    .Page = false,
    .Properties = {{"Click", "Lines run when the switch is tapped, after it turned."}},
});

// Has properties but no events, since it shows nothing that could be tapped. Two settings overlap:
// StatusbarStyle at ssBlack brings web-application mode with it, so the page can run in that mode
// even with FullScreen at False. Font acts as a fallback: a control with a font of its own keeps
// it, and the others show the body's.
const bool Style = Register({
    .Class = "TPEXIPhoneStyle",
    .Group = "Bars and buttons",
    .Title = "page style",
    .Unit = "controls/ZUDErozoStyle.h",
    .Summary = "A component that shows nothing itself and makes the page a phone web application: a viewport "
               "without zooming, the home-screen lines (full screen, status bar, icon, start-up image), the "
               "body's gradient background and font, and optionally hiding the address bar. Its parent must "
               "be the form. A form without one still gets a phone's viewport line (see "
               "TIWAppForm::SetDefaultViewport).",
    .Properties =
        {
            {"BGColor", "The page body's gradient, top."},
            {"BGColorTo", "The page body's gradient, bottom."},
            {"Font", "The page body's font (what controls without a font of their own show)."},
            {"FullScreen", "Opened from the home screen, the page runs full screen (web-application mode)."},
            {"HideAddressBar", "Scrolls the address bar out of view at load and on every turn of the phone."},
            {"IconImage", "The home-screen icon (a URL); empty: none."},
            {"StartupImage", "The image shown while the web application starts (a URL); empty: none."},
            {"StatusbarStyle", "ssBlack: a black status bar (and web-application mode); ssDefault: the phone's."},
            {"UsePrecomposedIcon", "True: the icon is shown as it is, without the phone's gloss."},
        },
});

}  // namespace
}  // namespace docgen
