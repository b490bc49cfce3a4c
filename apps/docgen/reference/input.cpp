// Input and device controls: the edit box, the trackbar, the spinner and
// the geolocation component.
#include "../Reference.h"

namespace docgen {
namespace {

// Registers the controls through which a user's text, position or choice reaches the server, and
// the geolocation component. Classes that hold script lines or wheels follow the control that owns
// them. The events come in two shapes: TNotifyEvent handlers get only Sender, the async ones also
// EventParams. For the edit box, the ButtonClick lines run first, then the button's action;
// ebtDelete ends in the page, so neither event fires for it, while the other types go on to the
// server with Text already updated. Text itself is described with TIWCustomEdit, on which this
// control builds.
const bool Edit = Register({
    .Class = "TPEXIPhoneEdit",
    .Group = "Input",
    .Title = "edit box",
    .Unit = "controls/ZUDErozoEdit.h",
    .Summary = "A white rounded field with the text on the left and a small action button on the right (by "
               "default a grey disc with a cross that clears the field). KeyboardType picks the phone's "
               "on-screen keyboard; what the user types reaches Text with the next request, escaped in the "
               "page whatever it holds.",
    .Properties =
        {
            {"AutoComplete", "False asks the browser not to offer earlier entries."},
            {"AutoCorrect", "False turns the phone's autocorrection off."},
            {"AutoCaptitalize", "False turns the phone's automatic capitals off (the name is spelled so in form "
                                "files)."},
            {"BorderColor", "The 1 px border."},
            {"ButtonClick", "Your own script lines, run in the page when the button is tapped, before its action."},
            {"ButtonColor", "Color of the drawn button icons."},
            {"ButtonImageURL", "The button's image with ButtonType ebtCustom (a URL)."},
            {"ButtonType", "ebtDelete clears the field in the page; ebtSubmit, ebtRefresh, ebtBookmark and "
                           "ebtCustom (ButtonImageURL) tell the server."},
            {"KeyboardType", "The on-screen keyboard: text, e-mail, phone, numbers or URL."},
            {"Rounded", "8 px rounded corners."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneEdit, OnButtonClick, TNotifyEvent, ({"Sender"}),
                         "The button was tapped (not ebtDelete's, which only clears); Text is what was typed."),
            DOCGEN_EVENT(TPEXIPhoneEdit, OnAsyncButtonClick, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The button was tapped (not ebtDelete's); Text is what was typed."),
        },
});

// A drag raises OnAsyncStartDrag once, OnAsyncDrag at every move and an end event when the finger
// lifts, so slow work belongs in the end handler. OnEndDrag arrives with a full submit,
// OnAsyncEndDrag with a callback. ValueFormat replaces each %d, not just the first: at position 4,
// "%d of 10 (%d)" reads "4 of 10 (4)". MinimumValue does not move the left end of the range: with
// a minimum of 20, a position set to 15 is stored as 0, not as 20.
const bool Trackbar = Register({
    .Class = "TPEXIPhoneTrackbar",
    .Group = "Input",
    .Title = "trackbar",
    .Unit = "controls/ZUDErozoTrackbar.h",
    .Summary = "A slider: a thin rounded track with a glossy fill up to a round thumb and an optional value "
               "label. The page drags the thumb on its own; the position, 0 to MaximumValue, reaches the "
               "server with the drag's callbacks or the submit at its end.",
    .Properties =
        {
            {"Appearance", "Colors of the track, the fill and the thumb."},
            {"Enabled", "False: the thumb does not move."},
            {"MinimumValue", "A position set below it is stored as 0."},
            {"MaximumValue", "The position at the track's right end."},
            {"ScriptEvents", "Your own script lines for touch start, every move and touch end."},
            {"ShowValue", "Shows the value label."},
            {"ThumbPosition", "The position, 0 to MaximumValue: what the page shows and where the user left it."},
            {"ValueFormat", "The label's text, every %d replaced by the position; empty: the number alone. "
                            "Markup, so pass user text through HTMLEncode."},
            {"ValuePosition", "The label above or below the track, and its alignment."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneTrackbar, OnEndDrag, TNotifyEvent, ({"Sender"}),
                         "The finger was lifted (a full submit); ThumbPosition is the new position."),
            DOCGEN_EVENT(TPEXIPhoneTrackbar, OnAsyncDrag, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The thumb moved (every move: keep the handler short)."),
            DOCGEN_EVENT(TPEXIPhoneTrackbar, OnAsyncEndDrag, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The finger was lifted; ThumbPosition is the new position."),
            DOCGEN_EVENT(TPEXIPhoneTrackbar, OnAsyncStartDrag, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "A drag began."),
        },
});

// The object behind the trackbar's ScriptEvents. The properties are listed by name; in a drag they
// run as StartDrag, then Drag, then EndDrag. Drag runs again at every move, so its lines have to
// be quick or the thumb lags behind the finger.
const bool TrackbarScript = Register({
    .Class = "TIPhoneTrackbarScriptEvents",
    .Page = false,
    .Properties =
        {
            {"Drag", "Lines run at every move of the thumb."},
            {"EndDrag", "Lines run when the finger is lifted."},
            {"StartDrag", "Lines run when a drag begins."},
        },
});

// Four properties have a third string, the default in words, because it depends on the server's
// clock and has no fixed value to print. The default years, the current one to the current one +
// 10, make a range of eleven. Mode decides who owns Slots: your own lists belong to smDefault, as
// the date and time modes fill the wheels themselves. SlotIndex counts wheels from the left, so
// one index means the day in smDateDMY and the year in smDateYMD. With tm12Hour, 13:00 shows as 1
// with PM.
const bool Spinner = Register({
    .Class = "TPEXIPhoneSpinner",
    .Group = "Input",
    .Title = "spinning-wheel picker",
    .Unit = "controls/ZUDErozoSpinner.h",
    .Summary = "A glass frame over one or more wheels that turn with the finger and come to rest on an item. "
               "The wheels are your own lists (Slots), or the control fills them as a date or a time picker "
               "(Mode) and keeps Date or Time in step with what the page selects.",
    .Properties =
        {
            {"Appearance", "Colors of the selection bar and of read-only wheels."},
            {"Date", "The date the date wheels show, and the one the user picked.", "today (the server's clock)"},
            {"Enabled", "False makes every wheel read-only."},
            {"Mode", "smDateDMY, smDateYMD, smDateMDY: a date picker; smTimeHMS, smTimeHM: a time picker; "
                     "smDefault: your own Slots."},
            {"MonthFormat", "The month wheel's items: 1..12, 01..12, short or long names."},
            {"ScriptEvents", "Your own script lines, run when a wheel comes to rest."},
            {"Slots", "The wheels, left to right (filled by the control in the date and time modes)."},
            {"Time", "The time the time wheels show, and the one the user picked.", "now (the server's clock)"},
            {"TimeFormat", "tm24Hour: hours 0 to 23; tm12Hour: 1 to 12 and an AM/PM wheel."},
            {"YearFrom", "The year wheel's first year.", "the current year"},
            {"YearTo", "The year wheel's last year.", "the current year + 10"},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneSpinner, OnAsyncScrolled, TIWAsyncScrolledEvent,
                         ({"Sender", "EventParams", "SlotIndex", "SelectedIndex"}),
                         "A wheel came to rest on another item; Date or Time already follow it."),
        },
});

// The outer braces are the property list and the inner ones its single entry, so a second property
// goes between them after a comma. The script sees itemValue, the item itself, while the server
// event OnAsyncScrolled gets only the two indexes and has to look the item up in the slot.
const bool SpinnerScript = Register({
    .Class = "TIPhoneSpinnerScriptEvents",
    .Page = false,
    .Properties = {{"Scrolled", "Lines run when a wheel comes to rest, with slotIndex, itemIndex and itemValue "
                                "in scope."}},
});

// One wheel of the spinner's Slots. Enabled here locks a single wheel, while the spinner's own
// Enabled locks them all. Visible has no effect on the page: three slots, one of them with Visible
// false, still give three wheels. The items go into the page as markup, so each text that comes
// from a user needs encoding before it is added.
const bool SpinnerSlot = Register({
    .Class = "TIPhoneSpinnerSlot",
    .Page = false,
    .Properties =
        {
            {"Alignment", "Where the items sit on the wheel."},
            {"BGColor", "The wheel's background."},
            {"Enabled", "False makes the wheel read-only."},
            {"FontColor", "The items' text color."},
            {"Items", "The items, top to bottom; markup, so pass user text through HTMLEncode."},
            {"Name", "A name of your own; not shown."},
            {"SelectedIndex", "The item the wheel rests on."},
            {"Tag", "A number of your own; not shown."},
            {"Visible", "Kept only: every wheel is shown."},
        },
});

// RetrieveLocation only starts the query. The answer comes later in OnAsyncLocationRetrieved,
// after the user has consented and the geocoder has replied, so code right after the call still
// works with the old position. The event also ends a failed query and then carries the previous
// values, which means that its arrival does not prove a new position. TimeOut limits the browser's
// search for the position and is in milliseconds: 10000 is ten seconds.
const bool Geolocation = Register({
    .Class = "TPEXIPhoneGeolocation",
    .Group = "Input",
    .Title = "geolocation",
    .Unit = "controls/ZUDErozoGeolocation.h",
    .Summary = "A component that shows nothing and asks the phone's browser where it is: the position and a "
               "street address for it from the maps service's geocoder, handed to the server in one "
               "callback. The browser asks the user first, and only over HTTPS (or on the phone's own "
               "loopback). The maps service is a setting (SetMapsSettings or TAPKIT_MAPS_* variables).",
    .Properties =
        {
            {"TimeOut", "Milliseconds the browser may take to find the position."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneGeolocation, OnAsyncLocationRetrieved, TIWAsyncLocationRetrievedEvent,
                         ({"Sender", "EventParams", "Location", "Latitude", "Longitude"}),
                         "A query ended: the address and position found, or after an error the previous ones. "
                         "Location comes from outside: HTMLEncode it before showing it."),
        },
    .Methods =
        {
            DOCGEN_METHOD(TPEXIPhoneGeolocation, RetrieveLocation, ({}),
                          "Starts a query in the page (the page's own script may call H + \"GetLocation()\")."),
        },
});

}  // namespace
}  // namespace docgen
