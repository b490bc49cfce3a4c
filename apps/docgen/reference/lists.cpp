// Lists and scrolling: the list, the tab-bar menu and the scroll region.
#include "../Reference.h"

namespace docgen {
namespace {

// Registers the list, the tab-bar menu and the scroll region, with their item and script classes.
// In the list, Items on the server and the rows in the page are separate: adding to Items shows
// nothing until AsyncItemAdd or AsyncItemsAdd runs, and AsyncItemRemove leaves the item in Items,
// while AsyncClear empties both. With 50 plain rows, InitialItemCount 20 and AsyncLoadCount 10,
// the page starts with 20 rows and has 30 after one tap on the load-more row. An assigned
// OnAsyncLoadExtraItems takes over that step and must add the rows itself; OnAsyncExtraItemsLoaded
// follows.
const bool List = Register({
    .Class = "TPEXIPhoneList",
    .Group = "Lists and scrolling",
    .Title = "table-view list",
    .Unit = "controls/ZUDErozoList.h",
    .Summary = "The iPhone's table view: rows with a caption, an optional image, a value, a chevron and a "
               "line of notes, grouped under section headers, edge to edge or as rounded groups, in an area "
               "that scrolls with one finger. It aligns itself to the client area, so a new list fills its "
               "parent between the header, footer and menu bars, and sizes itself to the window. Long lists "
               "load in parts, and the server adds, rewrites and removes rows in place.",
    .Properties =
        {
            {"Align", "alClient for a new list: it fills its parent (and sizes itself to the window less the "
                      "bars); alNone and bounds place it like any control."},
            {"AsyncLoadCaption", "Caption of the last row that loads more; markup, so pass user text through "
                                 "HTMLEncode."},
            {"AsyncLoadCount", "Rows the load-more row adds when OnAsyncLoadExtraItems is not assigned; above 0 "
                               "it also makes that row call the server."},
            {"BGColor", "The list's background gradient, top; none: the page's."},
            {"BGColorTo", "The list's background gradient, bottom."},
            {"BorderColor", "The 1 px border of every row."},
            {"DeviceOrientation", "doAutoHandle: the page sizes the list to the window (less the bars), also "
                                  "when the phone turns; doIgnore: it keeps its height."},
            {"InitialItemCount", "Rows shown at first, the rest behind a load-more row; 0 shows all."},
            {"ItemAppearance", "Fonts, colors, margins and sizes of the rows."},
            {"Items", "The rows and section headers, in order."},
            {"ListType", "ltNormal: edge to edge; ltSettings: rounded groups with a 10 px margin."},
            {"ScriptEvents", "Your own script lines, run in the page when a row is tapped."},
            {"SelectedIndex", "The tapped row's index (the page's choice once a request came back); -1 is none."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneList, OnItemClick, TItemEvent, ({"Sender", "ItemIndex"}), "A row was tapped."),
            DOCGEN_EVENT(TPEXIPhoneList, OnImageClick, TItemEvent, ({"Sender", "ItemIndex"}),
                         "A row's image was tapped."),
            DOCGEN_EVENT_OF_KIND(TPEXIPhoneList, OnRenderListItem, TRenderItemEvent,
                                 ({"Sender", "ItemIndex", "Caption", "Notes", "Value", "Image", "Detail"}),
                                 TEventKind::Render,
                                 "Each time a row is rendered (page or update): may change what the row shows, "
                                 "not the item."),
            DOCGEN_EVENT(TPEXIPhoneList, OnAsyncItemClick, TIWAsyncItemEvent, ({"Sender", "EventParams", "ItemIndex"}),
                         "A row was tapped (a second tap within 400 ms is dropped)."),
            DOCGEN_EVENT(TPEXIPhoneList, OnAsyncImageClick, TIWAsyncItemEvent,
                         ({"Sender", "EventParams", "ItemIndex"}), "A row's image was tapped."),
            DOCGEN_EVENT(TPEXIPhoneList, OnAsyncLoadExtraItems, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "The load-more row was tapped: add items and call AsyncItemAdd or AsyncItemsAdd."),
            DOCGEN_EVENT(TPEXIPhoneList, OnAsyncExtraItemsLoaded, TIWAsyncEvent, ({"Sender", "EventParams"}),
                         "After the rows of a load-more tap were added."),
        },
    .Methods =
        {
            DOCGEN_METHOD(TPEXIPhoneList, AsyncItemAdd, ({}), "Shows the next item of Items that the page lacks."),
            DOCGEN_METHOD(TPEXIPhoneList, AsyncItemsAdd, ({}), "Shows every item of Items that the page lacks."),
            DOCGEN_METHOD(TPEXIPhoneList, AsyncItemUpdate, ({"ItemIndex"}),
                          "Rewrites a row (caption, image, value, notes, chevron) from its item."),
            DOCGEN_METHOD(TPEXIPhoneList, AsyncItemRemove, ({"ItemIndex"}),
                          "Takes a row out of the page; Items keep the item."),
            DOCGEN_METHOD(TPEXIPhoneList, AsyncClear, ({}), "Empties the page's list and Items."),
            DOCGEN_METHOD(TPEXIPhoneList, AsyncRefresh, ({}), "Rewrites every row the page shows."),
            DOCGEN_METHOD(TPEXIPhoneList, ScrollToTop, ({}), "Scrolls the list to its first row at once."),
        },
});

// These lines run before the call to the server, so they cannot rely on anything the server's
// handler changes. The menu's property of the same name runs at another moment, after the tapped
// button is marked.
const bool ListScript = Register({
    .Class = "TIPhoneListScriptEvents",
    .Page = false,
    .Properties = {{"ItemClick", "Lines run when a row is tapped, before the call to the server."}},
});

// One class serves both rows and section headers, and Section tells them apart; for a header,
// Caption is the group's title. Both kinds sit in the same Items list, so inserting a header moves
// every later item one place on, and indexes kept from before no longer fit. Caption, Notes and
// Value are each written as markup and need encoding separately. To change what a row shows
// without changing its item, use the list's OnRenderListItem.
const bool ListItem = Register({
    .Class = "TIPhoneListItem",
    .Page = false,
    .Properties =
        {
            {"Caption", "The row's text (a section header's title); markup, so pass user text through HTMLEncode."},
            {"Data", "Lines of your own; not shown."},
            {"Detail", "Shows the disclosure chevron at the right."},
            {"Image", "An image at the row's left (a URL); empty: none."},
            {"Name", "A name of your own; not shown."},
            {"Notes", "A smaller line under the caption; markup, so pass user text through HTMLEncode."},
            {"Section", "True makes the item a section header, not a row."},
            {"Tag", "A number of your own; not shown."},
            {"Value", "Text at the row's right; markup, so pass user text through HTMLEncode."},
        },
});

// The buttons share the width equally, so four items in a bar 320 px wide get 80 px each, and a
// fifth narrows them all to 64; long captions should be checked against that. The page marks the
// tapped button before the server hears of it, and an OnAsyncItemClick handler finds SelectedIndex
// already moved, so it need not set it. To leave no button marked, set SelectedIndex to -1, as 0
// is a real button.
const bool Menu = Register({
    .Class = "TPEXIPhoneMenu",
    .Group = "Lists and scrolling",
    .Title = "tab-bar menu",
    .Unit = "controls/ZUDErozoMenu.h",
    .Summary = "The tab bar at the bottom of its parent: one equal-width button per item, an image above a "
               "caption with an optional badge. A tap marks the button in the page at once and reports its "
               "index by a callback or a full submit; the server changes badges and the selection in place.",
    .Properties =
        {
            {"BGColor", "The bar's gradient, top."},
            {"BGColorTo", "The bar's gradient, bottom."},
            {"Font", "The buttons' captions and badges."},
            {"Indicator", "The badges' colors."},
            {"Items", "The buttons, left to right."},
            {"ScriptEvents", "Your own script lines, run in the page after a tapped button is marked."},
            {"SelectedBGColor", "The selected button's gradient, top."},
            {"SelectedBGColorTo", "The selected button's gradient, bottom."},
            {"SelectedFont", "The selected button's caption."},
            {"SelectedIndex", "The selected button; -1 is none."},
        },
    .Events =
        {
            DOCGEN_EVENT(TPEXIPhoneMenu, OnItemClick, TItemEvent, ({"Sender", "ItemIndex"}), "A button was tapped."),
            DOCGEN_EVENT(TPEXIPhoneMenu, OnAsyncItemClick, TIWAsyncItemEvent, ({"Sender", "EventParams", "ItemIndex"}),
                         "A button was tapped; SelectedIndex is already the tapped one."),
        },
});

// By the time these lines run, the page already shows the tapped button as selected, so they need
// not mark it themselves. They run in the page, apart from the server's OnItemClick and
// OnAsyncItemClick handlers.
const bool MenuScript = Register({
    .Class = "TIPhoneMenuScriptEvents",
    .Page = false,
    .Properties = {{"ItemClick", "Lines run when a button is tapped, after it is marked."}},
});

// The badge has two properties: IndicatorVisible decides whether it shows and IndicatorCaption
// what it says, so a count can be kept up to date while the badge is hidden. SelectedImage may
// stay empty, and the button then keeps Image when selected. Both captions are written as markup,
// so a user's text has to be encoded in each.
const bool MenuItem = Register({
    .Class = "TIPhoneMenuItem",
    .Page = false,
    .Properties =
        {
            {"Caption", "The button's caption; markup, so pass user text through HTMLEncode."},
            {"IndicatorCaption", "The badge's text; markup, so pass user text through HTMLEncode."},
            {"IndicatorVisible", "Shows the badge."},
            {"Image", "The button's image (a URL)."},
            {"SelectedImage", "The image while the button is selected (a URL); empty: Image."},
            {"Name", "A name of your own; not shown."},
            {"Tag", "A number of your own; not shown."},
        },
});

// Two sizes are at work. The frame is the window less the bars: 460 px less a header of 44 and a
// menu of 49 leaves 367. The content is as tall as its controls reach: a lowest control at Top 700
// with Height 50 makes it 750, so there is more to scroll to. Moving or adding a control further
// down therefore lengthens the content. Width follows the same rule only with
// EnableHorizontalScrolling; without it, the content does not scroll sideways.
const bool ScrollRegion = Register({
    .Class = "TPEXIPhoneScrollRegion",
    .Group = "Lists and scrolling",
    .Title = "touch-scroll region",
    .Unit = "controls/ZUDErozoScrollRegion.h",
    .Summary = "A region whose content scrolls with one finger inside a frame that fills the window less the "
               "bars around it (header, footer, menu and sibling regions). Its controls are placed in it as "
               "in any region; the content is as tall as they reach.",
    .Properties =
        {
            {"EnableHorizontalScrolling", "True: the content is as wide as its controls reach and scrolls "
                                          "sideways too; false: vertically only."},
        },
    .Methods =
        {
            DOCGEN_METHOD(TPEXIPhoneScrollRegion, ScrollToTop, ({}), "Scrolls the content back to its top at once."),
        },
});

}  // namespace
}  // namespace docgen
