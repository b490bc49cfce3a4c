// The link labels: phone, SMS, e-mail and maps.
#include "../Reference.h"

namespace docgen {
namespace {

// Describes the link labels: one entry for the properties they share, then one for each kind of
// link, which lists only what goes into its address. The shared entry names the same four
// properties as TIWLabel but with another rule: RawText has no effect and Caption always goes out
// as markup, so user text needs HTMLEncode even with RawText false. An empty Caption shows the
// address.
const bool LinkLabel = Register({
    .Class = "TPEXIPhoneLinkLabel",
    .Page = false,
    .Properties =
        {
            {"Caption", "The link's text; empty shows the address instead. Markup, so pass user text through "
                        "HTMLEncode."},
            {"Font", "The link's font."},
            {"BGColor", "Background color; none leaves the page's showing."},
            {"RawText", "Not used by the link labels: their text always goes into the page as markup."},
        },
});

// The number goes into the link as given, so 112 becomes tel:112; what the user should read
// instead belongs in Caption.
const bool Phone = Register({
    .Class = "TPEXIPhonePhoneLabel",
    .Group = "Links and location",
    .Title = "phone link",
    .Unit = "controls/ZUDErozoPhoneLabel.h",
    .Summary = "A link that opens the phone's dialler on a number (tel:).",
    .Properties = {{"TelephoneNumber", "The number to call, as it goes into the link after \"tel:\"."}},
});

// Works as the phone link does with another scheme: 112 becomes sms:112. There is no property for
// a message text.
const bool SMS = Register({
    .Class = "TPEXIPhoneSMSLabel",
    .Group = "Links and location",
    .Title = "SMS link",
    .Unit = "controls/ZUDErozoSMSLabel.h",
    .Summary = "A link that opens the phone's message composer on a number (sms:).",
    .Properties = {{"SMSNumber", "The number to write to, as it goes into the link after \"sms:\"."}},
});

// Only EmailAddress is needed for a plain link; an empty copy, blind copy or subject is left out.
// Body is a list of lines, unlike the other properties.
const bool Email = Register({
    .Class = "TPEXIPhoneEmailLabel",
    .Group = "Links and location",
    .Title = "e-mail link",
    .Unit = "controls/ZUDErozoEmailLabel.h",
    .Summary = "A link that opens the phone's mail composer (mailto:) with the copy, blind copy, subject and "
               "body filled in.",
    .Properties =
        {
            {"BCCAddress", "Blind copy address; empty: none."},
            {"Body", "The message's lines."},
            {"CCAddress", "Copy address; empty: none."},
            {"EmailAddress", "The address to write to."},
            {"Subject", "The subject line; empty: none."},
        },
});

// An address text wins over coordinates at both ends. Latitude 0 with Longitude 0 counts as not
// set, so that exact point needs an address, while 0 and 32 is a valid place.
const bool Location = Register({
    .Class = "TPEXIPhoneLocationLabel",
    .Group = "Links and location",
    .Title = "maps link",
    .Unit = "controls/ZUDErozoLocationLabel.h",
    .Summary = "A link that opens a place, or a route between two places, in the maps web service. A place is "
               "an address text or a latitude and longitude; the service's address is a setting "
               "(SetMapsSettings or TAPKIT_MAPS_WEB_ADDRESS).",
    .Properties =
        {
            {"Destination", "The route's destination as an address; wins over its coordinates."},
            {"DestinationLatitude", "The destination's latitude in degrees, north positive."},
            {"DestinationLongitude", "The destination's longitude in degrees, east positive."},
            {"Latitude", "The place's (or the route's start's) latitude; 0 with Longitude 0 is none."},
            {"Location", "The place, or the route's start, as an address; wins over the coordinates."},
            {"Longitude", "The place's (or the route's start's) longitude in degrees, east positive."},
        },
});

}  // namespace
}  // namespace docgen
