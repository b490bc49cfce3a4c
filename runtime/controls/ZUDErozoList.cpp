/*
 * Renders a touch list as one HTML block and keeps it current through queued script statements.
 * RenderHTML wires the click events, then appends the page script, the style sheet and the rows. A
 * tap writes the row's id into a hidden field, SetValue turns that back into FSelectedIndex, and
 * Submit or the DoOnAsync methods report the index to handlers. The row id, HTMLName followed by
 * the item index, ties page and server together. The Async methods change rows on a page already
 * rendered, using FNextItemIndex, FCurrentItemCount and the class names that AppendRenderItem
 * writes.
 */
#include "controls/ZUDErozoList.h"

#include <algorithm>
#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"
#include "web/Tags.h"

namespace tapkit {

// Built on the first call, so StaticClass finds the names ready even when Registered calls it
// during static initialisation.
const std::vector<std::string>& TPEXListTypeNames() {
  static const std::vector<std::string> Names{"ltNormal", "ltSettings"};
  return Names;
}

// Supplies the text forms for the DeviceOrientation property; also built on first use.
const std::vector<std::string>& TPEXDeviceOrientationNames() {
  static const std::vector<std::string> Names{"doAutoHandle", "doIgnore"};
  return Names;
}

namespace {


// The comma expression runs RegisterClass for its effect and yields true, so registration happens
// when the program's statics are initialised. Nothing reads the constant, hence maybe_unused.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneList::StaticClass()), true);

// Rows are written into single-quoted attributes and, by the asynchronous
// updates, into double-quoted script strings: double quotes of the texts
// become entities so that both hold.
std::string QuoteEntities(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    // Only the double quote is replaced: 5" pipe becomes 5&quot; pipe. The other characters are
    // copied as they are, so Out is at least as long as Text and the reserve is a lower bound.
    if (C == '"')
      Out.append("&quot;");
    else
      Out.push_back(C);
  }
  return Out;
}

// " el = document.getElementById(\"H" Index "\");\r" and its removal from
// the page; a row already gone is left alone.
void AppendRemoveRow(std::string& S, std::string_view H, int Index) {
  // The text begins with a bare assignment. AsyncItemRemove therefore writes "var" in front of it,
  // while AsyncClear repeats it unchanged for row after row.
  S.append(" el = document.getElementById(\"");
  S.append(H);
  S.append(IntToStr(Index));
  S.append(
      "\");\r"
      " if (el) {\r"
      "   var root = el.parentNode;\r"
      "   if (root)\r"
      "     root.removeChild(el);\r"
      "}\r");
}

// Every occurrence of What taken out, scanning once from the left.
std::string RemoveAll(std::string_view Text, std::string_view What) {
  // An empty What would be found at From again and again without From moving on, so the loop would
  // not end.
  if (What.empty()) return std::string(Text);
  std::string Out;
  Out.reserve(Text.size());
  size_t From = 0;
  // Matches do not overlap, and text that closes up after a cut is not searched again: taking "ab"
  // out of "aabb" leaves "ab".
  for (size_t P = Text.find(What); P != std::string_view::npos; P = Text.find(What, From)) {
    Out.append(Text.substr(From, P - From));
    From = P + What.size();
  }
  Out.append(Text.substr(From));
  return Out;
}

// Writes the margins in the order CSS reads four values: top, right, bottom, left.
void AppendMargins(std::string& Out, const TIWMargins& M) {
  Out.append(" margin: ");
  Out.append(IntToStr(M.Top()));
  Out.append("px ");
  Out.append(IntToStr(M.Right()));
  Out.append("px ");
  Out.append(IntToStr(M.Bottom()));
  Out.append("px ");
  Out.append(IntToStr(M.Left()));
  Out.append("px;\r");
}

// Head brings the property name and its colon, so the same helper serves both background and
// background-image.
void AppendGradientLine(std::string& Out, std::string_view Head, TIWColor From, TIWColor To) {
  Out.append(Head);
  AppendBarGradient(Out, From, To);
  Out.append(";\r");
}

// The hover rule of a text part: only the selected font color.
void AppendSelectedColorRule(std::string& Out, std::string_view S, std::string_view Selector, TIWColor Color) {
  // Selector has to end with its own opening brace; the closing one is written below.
  Out.append(S);
  Out.append(Selector);
  Out.push_back('\r');
  AppendColorLine(Out, "\t\tcolor: ", Color);
  Out.append("\t}\r");
}

// Climbs from the tapped node to its row; leaves the row's id in index.
constexpr std::string_view FindRow =
    "  var el = event.target;\r"
    "  while (el && !(el.tagName && el.tagName.toUpperCase() == \"LI\")) el = el.parentNode;\r"
    "  var index = el ? el.id : \"\";\r";

}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneListScriptEvents

const TClass& TIPhoneListScriptEvents::StaticClass() {
  using T = TIPhoneListScriptEvents;
  // ItemClick holds script lines that AppendScript copies into the page's Click function, ahead of
  // the row's own event calls.
  static const TClass C("TIPhoneListScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("ItemClick", &T::ItemClick));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneListItem

TIPhoneListItem::TIPhoneListItem(TCollection* ACollection)
    : TCollectionItem(ACollection),
      FItems(dynamic_cast<TIPhoneListItems*>(ACollection)),
      FData(std::make_unique<TStringList>()) {
  // The item has joined the collection already, so it counts itself.
  FCaption = "Item " + IntToStr(ACollection ? ACollection->Count() - 1 : 0);
}

// Only FData is owned. FItems points back to the collection and is left alone.
TIPhoneListItem::~TIPhoneListItem() { FData.reset(); }

const TClass& TIPhoneListItem::StaticClass() {
  using T = TIPhoneListItem;
  // Data is given a getter and no setter: the list is filled in place and stays the item's own
  // object.
  static const TClass C("TIPhoneListItem", &TCollectionItem::StaticClass(),
                        TPropList<T>()
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .Object<TStringList>("Data", &T::Data)
                            .Boolean("Detail", &T::Detail, &T::SetDetail, false)
                            .String("Image", &T::Image, &T::SetImage, std::string())
                            .String("Name", &T::Name, &T::SetName, std::string())
                            .String("Notes", &T::Notes, &T::SetNotes, std::string())
                            .Boolean("Section", &T::Section, &T::SetSection, false)
                            .Integer("Tag", &T::Tag, &T::SetTag, 0)
                            .String("Value", &T::Value, &T::SetValue, std::string()));
  return C;
}

void TIPhoneListItem::InvalidateList() {
  // FItems is null when the item was created without a collection or in one of another type, and
  // the collection may have no owner. In these cases there is nothing to repaint.
  if (FItems && FItems->GetOwner()) FItems->GetOwner()->Invalidate();
}

// Invalidates without comparing, so storing the same text again also asks for a repaint. SetNotes
// and SetValue work the same way.
void TIPhoneListItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  InvalidateList();
}

void TIPhoneListItem::SetNotes(const std::string& Value) {
  FNotes = Value;
  InvalidateList();
}

void TIPhoneListItem::SetValue(const std::string& Value) {
  FValue = Value;
  InvalidateList();
}

std::string TIPhoneListItem::DisplayName() const {
  // The fallback uses the item's present index, counted from 0, so it changes when the item moves.
  // The caption given by the constructor is fixed text and does not.
  return FCaption.empty() ? "Item " + IntToStr(Index()) : FCaption;
}

// Copies field by field and not through the setters, so no repaint is requested from here.
void TIPhoneListItem::Assign(const TPersistent& Source) {
  const auto* S = dynamic_cast<const TIPhoneListItem*>(&Source);
  // A source of another class is ignored without an error, and assigning an item to itself does
  // nothing.
  if (!S || S == this) return;
  FCaption = S->FCaption;
  // Copies the contents of the list, so each item keeps a list of its own to free.
  FData->Assign(*S->FData);
  FDetail = S->FDetail;
  FImage = S->FImage;
  FName = S->FName;
  FNotes = S->FNotes;
  FSection = S->FSection;
  FTag = S->FTag;
  FValue = S->FValue;
}

// ---------------------------------------------------------------------------
// TIPhoneListItems

TIPhoneListItems::TIPhoneListItems(TPEXIPhoneList* AOwner) : TControlItems(AOwner, AOwner), FList(AOwner) {}

const TClass& TIPhoneListItems::StaticClass() {
  static const TClass C("TIPhoneListItems", &TCollection::StaticClass());
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneList

TPEXIPhoneList::TPEXIPhoneList(TComponent* AOwner) : TIWControl(AOwner) {
  FItemAppearance = std::make_unique<TIPhoneListItemAppearance>();
  FItems = std::make_unique<TIPhoneListItems>(this);
  FScriptEvents = std::make_unique<TIPhoneListScriptEvents>();
  SetAlign(alClient);
  FAsyncLoadCaption = "Load more items";
  FAsyncLoadCount = 1;
  // These starting values repeat the defaults declared in StaticClass. Change both together: a
  // value equal to its declared default is left out when properties are written, so a differing
  // start value would come back in its place.
  FBGColor = clNone;
  FBGColorTo = clNone;
  FBorderColor = 0x999999;
  FDeviceOrientation = doAutoHandle;
  // Zero means that the list is not shown in parts; AppendRows then writes all items.
  FInitialItemCount = 0;
  FListType = ltNormal;
  // -1 stands for no selected row; SelectedRow and the rendering code treat it so.
  FSelectedIndex = -1;
}

TPEXIPhoneList::~TPEXIPhoneList() {
  FItemAppearance.reset();
  FItems.reset();
  FScriptEvents.reset();
}

const TClass& TPEXIPhoneList::StaticClass() {
  using T = TPEXIPhoneList;
  // Align is published again so that its default is alClient, with the value names borrowed from
  // the base class. The result of FindProperty is dereferenced directly, so the base class must
  // publish a property of that name. The lambda at the end creates an instance for a given owner.
  static const TClass C(
      "TPEXIPhoneList", &TIWControl::StaticClass(),
      TPropList<T>()
          .Enum("Align", &TIWBaseControl::Align, &TIWBaseControl::SetAlign,
                TIWBaseControl::StaticClass().FindProperty("Align")->Names, alClient)
          .String("AsyncLoadCaption", &T::AsyncLoadCaption, &T::SetAsyncLoadCaption)
          .Integer("AsyncLoadCount", &T::AsyncLoadCount, &T::SetAsyncLoadCount, 1)
          .Color("BGColor", &T::BGColor, &T::SetBGColor, clNone)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, clNone)
          .Color("BorderColor", &T::BorderColor, &T::SetBorderColor, 0x999999)
          .Enum("DeviceOrientation", &T::DeviceOrientation, &T::SetDeviceOrientation, TPEXDeviceOrientationNames(),
                doAutoHandle)
          // Declared -1, so that every value, 0 included, is written.
          .Integer("InitialItemCount", &T::InitialItemCount, &T::SetInitialItemCount, -1)
          .Object<TIPhoneListItemAppearance>("ItemAppearance", &T::ItemAppearance)
          .Object<TIPhoneListItems>("Items", &T::Items)
          .Enum("ListType", &T::ListType, &T::SetListType, TPEXListTypeNames(), ltNormal)
          .Object<TIPhoneListScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Integer("SelectedIndex", &T::SelectedIndex, &T::SetSelectedIndex, -1),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneList(O); });
  return C;
}

void TPEXIPhoneList::SetInitialItemCount(int Value) {
  // A negative count is dropped silently and the old value stays.
  if (Value < 0) return;
  FInitialItemCount = Value;
  // Both counters follow the new count as a provisional state. AppendRows sets them again to the
  // number of items it really writes, which is smaller when there are fewer items than this.
  FCurrentItemCount = Value;
  FNextItemIndex = Value;
  Invalidate();
}

// There is no upper limit here, because the index may be set before the items exist. Code that
// uses the selection compares it with the item count, as SelectedRow does.
void TPEXIPhoneList::SetSelectedIndex(int Value) {
  if (Value < -1) return;
  FSelectedIndex = Value;
  Invalidate();
}

// The texts and Detail are passed by reference, so the handler changes what is shown. Without a
// handler they stay as stored.
void TPEXIPhoneList::DoRenderListItem(int ItemIndex, std::string& Caption, std::string& Notes, std::string& Value,
                                      std::string& Image, bool& Detail) {
  if (OnRenderListItem) OnRenderListItem(this, ItemIndex, Caption, Notes, Value, Image, Detail);
}

// Works on copies, so a handler alters the output and not the item. ItemIndex must be valid, as it
// is not checked here. With Quoted, the stored texts are converted before the handler runs; text
// the handler puts in goes out as it gives it.
TPEXIPhoneList::TRowTexts TPEXIPhoneList::HookedTexts(int ItemIndex, bool Quoted) {
  const TIPhoneListItem& Item = *FItems->Items(ItemIndex);
  TRowTexts T;
  if (Quoted) {
    T.Caption = QuoteEntities(Item.Caption());
    T.Notes = QuoteEntities(Item.Notes());
    T.Value = QuoteEntities(Item.Value());
  } else {
    T.Caption = Item.Caption();
    T.Notes = Item.Notes();
    T.Value = Item.Value();
  }
  T.Image = Item.Image();
  T.Detail = Item.Detail();
  DoRenderListItem(ItemIndex, T.Caption, T.Notes, T.Value, T.Image, T.Detail);
  return T;
}

// The namespace qualifier is needed because the member hides the free function of the same name.
int TPEXIPhoneList::BarHeight() const { return tapkit::BarHeight(*this); }

// Writes only what stands inside the row element, so that AppendRows can put it between list tags
// and AsyncItemAdd can assign it as innerHTML. The class names used here are compared letter by
// letter in the scripts of AppendScript and AsyncItemUpdate; change them in all three places.
void TPEXIPhoneList::AppendRenderItem(std::string& Out, int ItemIndex) {
  const TIPhoneListItem& Item = *FItems->Items(ItemIndex);
  // The names bind by position and must keep the member order of TRowTexts.
  auto [Caption, Notes, Value, Image, Detail] = HookedTexts(ItemIndex, true);

  const bool Selected = ItemIndex == FSelectedIndex;
  const TIPhoneListItemAppearance& A = *FItemAppearance;
  Out.append(Selected ? "<div class='caption hover'>" : "<div class='caption'>");
  // An image needs both a name, possibly supplied by the handler, and ShowImage.
  if (!Image.empty() && A.ShowImage()) {
    Out.append("<img class='listimage' src='");
    Out.append(Image);
    Out.append("'>");
  }
  // The chevron and the value box both float right and come before the text. The first one written
  // takes the right edge, so the value ends up to the left of the chevron.
  if (Detail) {
    if (!A.DetailImage().empty()) {
      Out.append("<img class='chevron' src='");
      Out.append(A.DetailImage());
      Out.append("'>");
    } else {
      Out.append("<div class='chevron'");
      // The style sheet gives chevrons the normal detail color, so a selected row overrides it
      // inline. The page script changes the color inline as well.
      if (Selected) {
        Out.append(" style='color: ");
        AppendColorToRGBString(Out, A.SelectedFontColor());
        Out.append(";'");
      }
      Out.append(">&rsaquo;</div>");
    }
  }
  // The stored value decides, so a hook cannot add a value box.
  if (!Item.Value().empty()) {
    Out.append(Selected ? "<div class='value hover'>" : "<div class='value'>");
    Out.append(Value);
    Out.append("</div>");
  }
  Out.append("<span class='text'>");
  Out.append(Caption);
  Out.append("</span>");
  // Unlike the value, the notes are tested after the handler has run, so a handler can add a notes
  // box or drop it by emptying the text.
  if (!Notes.empty()) {
    Out.append(Selected ? "<div class='notes hover'>" : "<div class='notes'>");
    Out.append(Notes);
    Out.append("</div>");
  }
  Out.append("</div>");
}

std::string TPEXIPhoneList::RenderItem(int ItemIndex) {
  std::string Out;
  Out.reserve(160);
  AppendRenderItem(Out, ItemIndex);
  return Out;
}

// The four event snippets and ExtraAsync are finished script text, pasted into the Click function
// as they are. Page names are mostly built from HTMLName, which keeps two lists on one page apart.
void TPEXIPhoneList::AppendScript(std::string& Out, const std::string& RowAsync,
                                  const std::string& RowServer, const std::string& ImageAsync,
                                  const std::string& ImageServer, const std::string& ExtraAsync, bool ImageClick) {
  const std::string& H = HTMLName();
  const TIPhoneListItemAppearance& A = *FItemAppearance;
  // Value is written as raw script, so the caller adds quotes where a string is meant, as for
  // index below.
  const auto Var = [&](std::string_view Suffix, std::string_view Value) {
    Out.append("var ");
    Out.append(H);
    Out.append(Suffix);
    Out.append(" = ");
    Out.append(Value);
    Out.append(";\r");
  };

  Out.append("<script type=\"text/javascript\">\r");
  Var("selcaption", "null");
  Var("selnotes", "null");
  Var("selvalue", "null");
  Var("seldetail", "null");
  Var("imageclick", ImageClick ? "true" : "false");
  // Holds the id of the selected row. With the name LIST and selection 3 it is "LIST3"; with no
  // selection it is "LIST-1", which no row carries, so ClearSel finds nothing to reset.
  Var("index", "\"" + H + IntToStr(FSelectedIndex) + "\"");
  Out.append("var disabletouchend = false;\r");

  // Moves a row's caption box from one look to the other, part by part,
  // keeping each part in its page variable.
  struct TLook {
    std::string_view Caption, Notes, Value;
    TIWColor Chevron;
  };
  // The emitted loop expects the row in the script variable el. One generator serves both
  // directions: ClearSel goes from Selected to Plain, Touch from Plain to Selected. A box that
  // does not have exactly the From class is skipped, so a row already in the target look is left
  // alone.
  const auto AppendRowParts = [&](const TLook& From, const TLook& To) {
    Out.append("    for (var i = 0; i < el.childNodes.length; i++) {\r"
               "      var box = el.childNodes[i];\r"
               "      if (box.className != \"");
    Out.append(From.Caption);
    Out.append("\") continue;\r      ");
    Out.append(H);
    Out.append("selcaption = box;\r      box.className = \"");
    Out.append(To.Caption);
    Out.append("\";\r      for (var j = 0; j < box.childNodes.length; j++) {\r        var part = box.childNodes[j];\r");
    // Each piece compares the whole class string, so "notes" does not match "notes hover". That
    // also keeps a part that has just been switched from being switched back.
    const auto Piece = [&](std::string_view Var, std::string_view FromClass, std::string_view ToClass) {
      Out.append("        if (part.className == \"");
      Out.append(FromClass);
      Out.append("\") {\r          ");
      Out.append(H);
      Out.append(Var);
      Out.append(" = part;\r          part.className = \"");
      Out.append(ToClass);
      Out.append("\";\r        }\r");
    };
    Piece("selnotes", From.Notes, To.Notes);
    Piece("selvalue", From.Value, To.Value);
    // The chevron has one class in both looks, so its color is the only thing to change.
    Out.append("        if (part.className == \"chevron\") {\r          ");
    Out.append(H);
    Out.append("seldetail = part;\r          part.style.color = \"");
    AppendColorToRGBString(Out, To.Chevron);
    Out.append("\";\r        }\r      }\r    }\r");
  };
  const TLook Plain{"caption", "notes", "value", A.DetailFontColor()};
  const TLook Selected{"caption hover", "notes hover", "value hover", A.SelectedFontColor()};

  Out.append("function ");
  Out.append(H);
  Out.append("ClearSel(){\r  var el = document.getElementById(");
  Out.append(H);
  Out.append("index);\r  if (el) {\r");
  AppendRowParts(Selected, Plain);
  Out.append("  }\r}\r");

  // Click reports the tap, while Touch changes the look. The extra-items row is tested first, then
  // an image with an event of its own; what remains is a row tap.
  Out.append("function ");
  Out.append(H);
  Out.append("Click(event,ctrl){\r  disabletouchend = true;\r");
  AppendChangedControl(Out, H);
  Out.append(FindRow);
  // The hidden field gets the row id before any snippet runs, because the snippets may send the
  // request that carries it to SetValue.
  Out.append("  if (index != \"\") {\r  FindElem(\"");
  Out.append(H);
  Out.append("\").value = index;\r    if (index == \"");
  Out.append(H);
  Out.append("EX\") {\r");
  Out.append(ExtraAsync);
  // With imageclick false, a tap on the image falls through to the row branch and counts as a tap
  // on the row.
  Out.append("\r    } else if ((event.target.className == \"listimage\") && (");
  Out.append(H);
  Out.append("imageclick == true)) {\r");
  Out.append(ImageAsync);
  Out.append("\r");
  Out.append(ImageServer);
  Out.append("    } else {\r");
  // The order is the ItemClick script, then the asynchronous call, then the server submit.
  Out.append(FScriptEvents->ItemClick().Text());
  Out.append(RowAsync);
  Out.append("\r");
  Out.append(RowServer);
  Out.append("    }\r  }\r  disabletouchend = false;\r}\r");

  // Returns early for an image with its own event and for the extra-items row, so these taps leave
  // the highlighted row as it is. A tap outside any row gives an empty index: the old highlight is
  // cleared and no new one is set.
  Out.append("function ");
  Out.append(H);
  Out.append("Touch(event,ctrl){\r  if ((event.target.className == \"listimage\") && (");
  Out.append(H);
  Out.append("imageclick == true)) return;\r");
  Out.append(FindRow);
  Out.append("  if (index == \"");
  Out.append(H);
  Out.append("EX\") return;\r  ");
  // ClearSel has to run before the page's index variable is overwritten, since it finds the old
  // row through that variable.
  Out.append(H);
  Out.append("ClearSel();\r  ");
  Out.append(H);
  Out.append("index = index;\r  if (index != \"\") {\r    el = document.getElementById(index);\r"
             "    if (el) {\r");
  AppendRowParts(Plain, Selected);
  Out.append("    }\r  }\r}\r");

  // Declared at page level because the statement queued by ScrollToTop refers to it by name.
  Out.append("var ");
  Out.append(H);
  Out.append("myScroll;\r");

  // This function is named after Name() and not HTMLName; the DOMContentLoaded listener below must
  // use the same name. Without scrolling its body is empty.
  Out.append("function ");
  Out.append(Name());
  Out.append("loaded() {\r");
  if (FScrollEnabled) {
    AppendScrollerStart(Out, H);
  }
  Out.append("}\r");

  if (FScrollEnabled) {
    Out.append("function ");
    Out.append(H);
    Out.append("setHeight() {\r");
    // Fits the list into what the bars leave free: a window 460 high with bars of 44 gives 416
    // pixels. With doIgnore the function is still defined but does nothing.
    if (FDeviceOrientation == doAutoHandle) {
      Out.append("  var otherH = ");
      Out.append(IntToStr(BarHeight()));
      Out.append(";\r\tvar wrapperH = window.innerHeight - otherH;\r\tdocument.getElementById('");
      Out.append(H);
      Out.append("').style.height = wrapperH + \"px\";\r");
    }
    Out.append("}\r");
    AppendScrollerRefit(Out, H);
    Out.append("document.addEventListener('touchmove', function (e) { e.stopPropagation(); }, false);\r");
    Out.append("document.addEventListener('DOMContentLoaded', ");
    Out.append(Name());
    Out.append("loaded, false);\r");
  }
  Out.append("</script>\r");
}

void TPEXIPhoneList::AppendStyle(std::string& Out, const TIWCompContext& AContext) const {
  const std::string& H = HTMLName();
  const TIPhoneListItemAppearance& A = *FItemAppearance;
  const TBrowser* Browser = ContextBrowser(AContext);
  const bool Settings = FListType == ltSettings;
  // Every rule below the first is scoped to the scroller inside the list.
  std::string S;
  // The fixed characters come to 11; for the name LIST the result is "#LIST #LISTscroller". Ids in
  // the selector keep these rules from reaching other lists on the page.
  S.reserve(2 * H.size() + 12);
  S.append("#");
  S.append(H);
  S.append(" #");
  S.append(H);
  S.append("scroller");

  Out.append("<style type=\"text/css\" media=\"all\">\r#");
  Out.append(H);
  Out.append(" {\r\tposition:relative;\t\r\tz-index:1;\t\t\t\r");
  AppendGradientLine(Out, " background: ", FBGColor, FBGColorTo);
  if (FScrollEnabled) Out.append("\toverflow:hidden;\r");
  Out.append("}\r");

  Out.append(S);
  Out.append(" {\r\t-webkit-tap-highlight-color:rgba(0,0,0,0);\r\twidth:100%;\r\tpadding:0;\r}\r");

  Out.append(S);
  Out.append(" ul {\r clear:both;\r\tlist-style:none;\r\tpadding:0;\r");
  // The settings look insets the list by 10 pixels on each side, which leaves room for the rounded
  // corners added further down.
  Out.append(Settings ? "\tmargin:10px;\r" : "\tmargin:0px;\r\twidth:100%;\r");
  Out.append("\ttext-align:left;\r}\r");

  Out.append(S);
  Out.append(" div.section{\r");
  AppendFontText(Out, A.SectionFont(), Browser);
  Out.append(
      " display: block;\r margin-bottom: -1px;\r padding-top: 10px;\r padding-left: 15px;\r"
      " padding-bottom: 5px;\r float:left;\r clear:both;\r}\r");

  const TIWMargins& CM = A.CaptionMargins();
  // With no margin above zero the rule is left out altogether, and with it display:block, so the
  // caption then stays an inline element.
  if (CM.Top() > 0 || CM.Right() > 0 || CM.Bottom() > 0 || CM.Left() > 0) {
    Out.append(S);
    Out.append(" li span.text{\r display:block;\r");
    AppendMargins(Out, CM);
    Out.append("}\r");
  }

  Out.append(S);
  Out.append(" li div.caption{\r");
  AppendGradientLine(Out, "\t\tbackground-image: ", A.BGColor(), A.BGColorTo());
  AppendColorLine(Out, " border: 1px solid ", FBorderColor);
  AppendFontText(Out, A.CaptionFont(), Browser);
  Out.append(" display: block;\r margin-bottom: -1px;\r overflow: hidden;\r padding: ");
  Out.append(IntToStr(A.Padding()));
  Out.append("px;\r height: ");
  Out.append(IntToStr(A.Height()));
  Out.append("px;\r}\r");

  Out.append(S);
  // Here hover is an ordinary class, set by AppendRenderItem or the page script to mark the
  // selected row. It has nothing to do with the pointer.
  Out.append(" li div.caption.hover{\r");
  AppendGradientLine(Out, "\t\tbackground-image: ", A.SelectedBGColor(), A.SelectedBGColorTo());
  AppendColorLine(Out, "\t\tcolor: ", A.SelectedFontColor());
  Out.append("\t}\r");

  Out.append(S);
  Out.append(" div.value{\r float: right;\r display: inline;\r");
  AppendFontText(Out, A.ValueFont(), Browser);
  AppendMargins(Out, A.ValueMargins());
  Out.append("}\r");
  AppendSelectedColorRule(Out, S, " div.value.hover {", A.SelectedFontColor());

  if (Settings) {
    // The corners are rounded on the first and last row of each list element, so every group
    // between section headers gets its own frame. The extra-items row sits in a separate list, so
    // it does not take the last place from the real rows.
    Out.append(S);
    Out.append(" ul li:first-child div {\r -webkit-border-top-left-radius: 8px;\r"
               " -webkit-border-top-right-radius: 8px;\r}\r");
    Out.append(S);
    Out.append(" ul li:last-child div, ");
    Out.append(S);
    Out.append(" ul li.last div{\r -webkit-border-bottom-left-radius: 8px;\r"
               " -webkit-border-bottom-right-radius: 8px;\r}\r");
  }

  Out.append(S);
  Out.append(" div.notes {\r");
  AppendMargins(Out, A.NotesMargins());
  AppendFontText(Out, A.NotesFont(), Browser);
  Out.append("}\r");
  AppendSelectedColorRule(Out, S, " div.notes.hover {", A.SelectedFontColor());

  Out.append("#");
  Out.append(H);
  Out.append(" .listimage {\r  float: left;\r");
  // A negative size writes no rule and leaves the image at its natural size; 0 is a real value and
  // is written.
  if (A.ImageWidth() >= 0) {
    Out.append(" width: ");
    Out.append(IntToStr(A.ImageWidth()));
    Out.append("px;\r");
  }
  if (A.ImageHeight() >= 0) {
    Out.append(" height: ");
    Out.append(IntToStr(A.ImageHeight()));
    Out.append("px;\r");
  }
  AppendMargins(Out, A.ImageMargins());
  Out.append("}\r");

  Out.append("#");
  Out.append(H);
  Out.append(" .chevron {\r float: right;\r font-family:\"Verdana\", sans-serif;\r font-size:17pt;\r");
  AppendColorLine(Out, " color: ", A.DetailFontColor());
  AppendMargins(Out, A.DetailMargins());
  Out.append("}\r</style>\r");
}

// Also restarts the bookkeeping for the asynchronous methods, so that they continue from what this
// rendering put on the page.
void TPEXIPhoneList::AppendRows(std::string& Out) {
  const std::string& H = HTMLName();
  const int Count = FItems->Count();
  // With 10 items, an initial count of 4 shows rows 0 to 3 and offers the rest; an initial count
  // of 0, 10 or 12 shows all ten at once.
  const bool InParts = FInitialItemCount > 0 && FInitialItemCount < Count;
  const int N = InParts ? FInitialItemCount : Count;
  FCurrentItemCount = N;
  FNextItemIndex = N;

  // Closes the open list and adds one more holding only this row. It is written even when there is
  // nothing left to load, but hidden, so that ToggleLoadExtraItems can show it later. It must stay
  // the last list, because AsyncItemAdd appends to the one before it.
  const auto AppendExtraItemsRow = [&] {
    Out.append("</ul>\r<ul><li id=\"");
    Out.append(H);
    Out.append("EX\"");
    if (!InParts) Out.append("style=\"display:none;\"");
    Out.append("><div class=\"caption\"><span class=\"text\">");
    Out.append(FAsyncLoadCaption);
    Out.append("</span></div></li></ul>");
  };

  // The two placeholder lists let AsyncItemAdd find a second-to-last list on an empty page.
  if (N == 0) Out.append("<ul><div style=\"height:0px;\">&nbsp;</div></ul><ul></ul>");
  // True while the last thing written is a header, so that no list is open. For the sequence row,
  // header, row: the first row opens a list, the header closes it, and the second row opens a new
  // one. Two headers in a row close nothing in between.
  bool AfterSection = false;
  for (int I = 0; I < N; ++I) {
    const TIPhoneListItem& Item = *FItems->Items(I);
    if (Item.Section()) {
      // The caption becomes element content here and not part of a script string, so it is taken
      // unquoted.
      const std::string Caption = HookedTexts(I, false).Caption;
      if (!AfterSection && I > 0) Out.append("</ul><br>\r");
      Out.append("<div class=\"section\" id=\"");
      Out.append(H);
      Out.append(IntToStr(I));
      Out.append("\">");
      Out.append(Caption);
      Out.append("</div>\r");
      AfterSection = true;
      // A header at the end still gets its (empty) list of rows and the
      // extra-items row: rows added later go under it, and a list cut
      // right after a header can still load the rest.
      if (I == N - 1) {
        Out.append("<ul>\r");
        AppendExtraItemsRow();
      }
      continue;
    }
    if (OnRenderListItem) {
      // The hook sees every item once per pass, rows included.
      HookedTexts(I, false);
    }
    if (I == 0 || AfterSection) Out.append("<ul>\r");
    AfterSection = false;
    Out.append("<li id=\"");
    Out.append(H);
    Out.append(IntToStr(I));
    Out.append("\">\r");
    AppendRenderItem(Out, I);
    Out.append("</li>\r");
    if (I == N - 1) AppendExtraItemsRow();
  }
  if (FListType == ltSettings) Out.append("<br><br>");
  // Closes the scroller element that RenderHTML opened just before calling this method.
  Out.append("\t</div>\r");
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneList::RenderHTML(TIWCompContext& AContext) {
  ScrollScript().Require(AContext);
  const std::string& H = HTMLName();

  TClickEvent Row;
  Row.HasServer = static_cast<bool>(OnItemClick);
  Row.HasAsync = static_cast<bool>(OnAsyncItemClick);
  // Submit compares the posted text with "item" and "image", so these two constants have to agree
  // with it.
  Row.Closing = submitvalue::Item;
  Row.Method = "DoOnAsyncItemClick";
  // The callback captures this, so the control must live as long as the context may call it.
  const TClickSnippets RowSnippets = WireClickEvent(
      AContext, *this, Row, [this](TStringList& EventParams) { DoOnAsyncItemClick(EventParams); });

  TClickEvent Image;
  Image.HasServer = static_cast<bool>(OnImageClick);
  Image.HasAsync = static_cast<bool>(OnAsyncImageClick);
  Image.Closing = submitvalue::Image;
  Image.Method = "DoOnAsyncImageClick";
  Image.EventName = "onImageClick";
  const TClickSnippets ImageSnippets = WireClickEvent(
      AContext, *this, Image, [this](TStringList& EventParams) { DoOnAsyncImageClick(EventParams); });
  // Without an image handler of either kind, the page script treats a tap on an image as a tap on
  // its row.
  const bool ImageClick = Image.HasServer || Image.HasAsync;

  TClickEvent Extra;
  // Loading more rows is wired if there is a handler or a positive built-in count. This event has
  // no server variant, so only its Async text goes to AppendScript.
  Extra.HasAsync = static_cast<bool>(OnAsyncLoadExtraItems) || FAsyncLoadCount > 0;
  Extra.Method = "DoOnAsyncLoadExtraItems";
  Extra.EventName = "onLoadExtraItems";
  const TClickSnippets ExtraSnippets = WireClickEvent(
      AContext, *this, Extra, [this](TStringList& EventParams) { DoOnAsyncLoadExtraItems(EventParams); });

  std::string Out;
  Out.reserve(8192 + static_cast<size_t>(FItems->Count()) * 200);
  AppendScript(Out, RowSnippets.Async, RowSnippets.Server, ImageSnippets.Async, ImageSnippets.Server,
               ExtraSnippets.Async, ImageClick);
  AppendStyle(Out, AContext);
  // One onclick on the scroller serves all rows, so rows added later need no handler of their own.
  // Touch comes first, so the look changes before Click sends anything.
  Out.append("\t<div id=\"");
  Out.append(H);
  Out.append("scroller\" onclick=\"");
  Out.append(H);
  Out.append("Touch(event, this);");
  Out.append(H);
  Out.append("Click(event,this);\">\r");
  AppendRows(Out);

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  const std::string Value = IntToStr(FSelectedIndex);
  // The field carries the selection back to the server under the control's name; Click replaces
  // its content with the tapped row's id.
  AddHiddenField(*Tag, H, &Value);
  return Tag;
}

// ---------------------------------------------------------------------------
// Asynchronous operations

void TPEXIPhoneList::AsyncItemUpdate(int ItemIndex) {
  // AsyncRefresh relies on this check, because its range may reach past the items still present.
  if (ItemIndex < 0 || ItemIndex >= FItems->Count()) return;
  const TIPhoneListItem& Item = *FItems->Items(ItemIndex);
  auto [Caption, Notes, Value, Image, Detail] = HookedTexts(ItemIndex, true);

  // The texts go into script strings; they stay markup through innerHTML.
  const auto Str = [](std::string& Out, std::string_view Text) { AppendJSStringEscape(Out, Text); };
  std::string S;
  S.reserve(1536 + Caption.size() + Notes.size() + Value.size() + Image.size());
  S.append("<![CDATA[try {\rvar el = document.getElementById(\"");
  S.append(HTMLName());
  S.append(IntToStr(ItemIndex));
  S.append("\");\rif (el){\r");
  // A header has its caption as its whole content and no inner parts to look for.
  if (Item.Section()) {
    S.append("  el.innerHTML = \"");
    Str(S, Caption);
    S.append("\";\r");
  } else {
    // Accepts the caption box in either look, so a selected row is updated too. Only parts the row
    // already has are changed; a row rendered without a notes box, for instance, does not gain one
    // here.
    S.append(
        "  for ( var count = 0; count < el.childNodes.length; count++ )\r"
        "  {\r"
        "    if ((el.childNodes[count].className == \"caption\") || (el.childNodes[count].className == \"caption "
        "hover\")){\r"
        "      var elcaption = el.childNodes[count];\r"
        "      for ( var j = 0; j < elcaption.childNodes.length; j++ )\r"
        "      {\r"
        "        if (elcaption.childNodes[j].className == \"text\")\r"
        "          elcaption.childNodes[j].innerHTML = \"");
    Str(S, Caption);
    S.append(
        "\";\r"
        "        if (elcaption.childNodes[j].className == \"listimage\")\r"
        "          elcaption.childNodes[j].src = \"");
    Str(S, Image);
    S.append(
        "\";\r"
        "        if (elcaption.childNodes[j].className == \"chevron\")\r");
    // The chevron is shown or hidden and stays in the row, so a later update can bring it back.
    S.append(Detail ? "          elcaption.childNodes[j].style.display = \"\";\r"
                    : "          elcaption.childNodes[j].style.display = \"none\";\r");
    S.append(
        "        if ((elcaption.childNodes[j].className == \"value\") || (elcaption.childNodes[j].className == "
        "\"value hover\"))\r"
        "          elcaption.childNodes[j].innerHTML = \"");
    Str(S, Value);
    S.append(
        "\";\r"
        "        if ((elcaption.childNodes[j].className == \"notes\") || (elcaption.childNodes[j].className == "
        "\"notes hover\"))\r"
        "          elcaption.childNodes[j].innerHTML = \"");
    Str(S, Notes);
    S.append(
        "\";\r"
        "      }\r"
        "    }\r"
        "  }\r");
  }
  S.append(
      "}\r"
      " } catch(err) {\r"
      "  txt=\"There was an error on this page.\\n\\n\";\r"
      "  txt+=\"Error description: \" + err.description + \"\\n\\n\";\r"
      "  txt+=\"Click OK to continue.\\n\\n\";\r"
      "  alert(txt);\r"
      "  }\r"
      "]]>");
  QueueCallBackStatement(S);
}

void TPEXIPhoneList::AsyncItemAdd() {
  // Nothing is queued once the last item is on the page, so surplus calls do no harm.
  if (FNextItemIndex >= FItems->Count()) return;
  // A row's id is its item's index, so that a tap reports the item; after
  // a removal the shown count no longer says which items the page holds.
  const int C = FNextItemIndex;
  const std::string& H = HTMLName();
  std::string Row;
  Row.reserve(256);
  AppendRenderItem(Row, C);

  std::string S;
  S.reserve(512 + Row.size());
  S.append("<![CDATA[ var newel = document.createElement(\"li\");\r newel.setAttribute(\"id\",\"");
  S.append(H);
  S.append(IntToStr(C));
  S.append("\")\r newel.innerHTML = \"");
  // The row is escaped as a whole, since it becomes one double-quoted script string.
  AppendJSStringEscape(S, Row);
  S.append("\";\r var root = document.getElementById(\"");
  S.append(H);
  // The last list holds the extra-items row, so new rows go to the one before it: of three lists,
  // the one at index 1.
  S.append(
      "\");\r"
      " if (root) {\r"
      "   ultag = root.getElementsByTagName(\"UL\");\r"
      "   var el = ultag[ultag.length - 2];\r"
      "   if (el)\r"
      "     el.appendChild(newel);\r"
      " }\r"
      "]]>");
  QueueCallBackStatement(S);
  // Both counters must move before ToggleLoadExtraItems, which compares FNextItemIndex with the
  // item count. Adding item 9 of 10 raises the index to 10 and so hides the extra-items row.
  ++FCurrentItemCount;
  ++FNextItemIndex;
  ToggleLoadExtraItems();
}

void TPEXIPhoneList::AsyncItemsAdd() {
  if (FNextItemIndex >= FItems->Count()) return;
  // Left is worked out once, as each call moves FNextItemIndex by one. With 10 items and next
  // index 4 this makes six calls, each queueing its own statements.
  for (int Left = FItems->Count() - FNextItemIndex; Left > 0; --Left) AsyncItemAdd();
}

// Takes the row off the page only. The item stays in Items and FNextItemIndex does not move, so
// the ids of the other rows still equal their item indexes. Section headers are refused.
void TPEXIPhoneList::AsyncItemRemove(int ItemIndex) {
  if (ItemIndex < 0 || ItemIndex >= FItems->Count() || FItems->Items(ItemIndex)->Section()) return;
  if (FCurrentItemCount > 0) --FCurrentItemCount;
  std::string S;
  S.reserve(192);
  S.append("<![CDATA[ var");
  AppendRemoveRow(S, HTMLName(), ItemIndex);
  S.append("]]>");
  QueueCallBackStatement(S);
  ToggleLoadExtraItems();
}

void TPEXIPhoneList::AsyncClear() {
  const std::string& H = HTMLName();
  // Rows shown before items left Items still carry their old ids.
  const int Count = std::max(FItems->Count(), FNextItemIndex);
  FCurrentItemCount = 0;
  FNextItemIndex = 0;
  std::string S;
  S.reserve(600 + static_cast<size_t>(Count) * (110 + H.size()));
  S.append("<![CDATA[");
  for (int I = 0; I < Count; ++I) AppendRemoveRow(S, H, I);
  // What held the rows goes too: the lists the sections opened and the
  // line breaks between them, up to the last list (the extra-items row's,
  // or the empty list's second placeholder). The first list stays, so that
  // rows added afterwards start at the top.
  S.append(" var sc = document.getElementById(\"");
  S.append(H);
  // With lists A, B and the extra-items list, everything before A goes, then everything between A
  // and the last one. Two lists remain, and A is again the second-to-last that AsyncItemAdd looks
  // for.
  S.append(
      "scroller\");\r"
      " if (sc) {\r"
      "   var lists = [];\r"
      "   for (var n = sc.firstChild; n; n = n.nextSibling)\r"
      "     if (n.tagName == \"UL\") lists.push(n);\r"
      "   if (lists.length > 1) {\r"
      "     while (sc.firstChild != lists[0]) sc.removeChild(sc.firstChild);\r"
      "     while (lists[0].nextSibling != lists[lists.length - 1]) sc.removeChild(lists[0].nextSibling);\r"
      "   }\r"
      " }\r");
  S.append("]]>");
  QueueCallBackStatement(S);
  // The items go last, as the number of rows to remove was read from them above. Their count then
  // agrees with the counters already set to zero.
  FItems->Clear();
}

void TPEXIPhoneList::AsyncRefresh() {
  // Rows removed in between find no element.
  for (int I = 0; I < FNextItemIndex; ++I) AsyncItemUpdate(I);
  ToggleLoadExtraItems();
}

void TPEXIPhoneList::ToggleLoadExtraItems() {
  std::string S;
  S.reserve(128);
  S.append("<![CDATA[ var exel = document.getElementById(\"");
  S.append(HTMLName());
  S.append("EX\");\r if (exel) {\r");
  // Visible only if the list is shown in parts and items remain. With an initial count of 0 the
  // row stays hidden however many items are added.
  S.append(FInitialItemCount > 0 && FNextItemIndex < FItems->Count() ? "exel.style.display = \"\""
                                                                     : "exel.style.display = \"none\"");
  S.append(" }\r]]>");
  QueueCallBackStatement(S);
}

void TPEXIPhoneList::ScrollToTop() {
  const std::string& H = HTMLName();
  // Scrolls to the element whose id ends in 0, that is the first item, be it a row or a header.
  QueueCallBackStatement(H + "myScroll.scrollToElement(\"#" + H + "0\", \"0s\");");
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneList::RenderAsync(TIWCompContext& AContext) {
  try {
    auto Tag = std::make_unique<TIWXMLTag>("control");
    Tag->AddStringParam("id", HTMLName());
    Tag->AddStringParam("type", "TPEXIPHONELIST");
    RenderAsyncCommonProperties(AContext, *Tag, AllAsyncCommonProperties);
    // Only the selected row's content is sent again from here. Changes to other items reach the
    // page through AsyncItemUpdate or AsyncRefresh.
    if (FSelectedIndex >= 0 && FSelectedIndex < FItems->Count()) AsyncItemUpdate(FSelectedIndex);
    return Tag;
  } catch (...) {
    // The page keeps the list as it was; the request goes on.
    return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Posted values and callbacks

void TPEXIPhoneList::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  if (AValue.empty()) return;
  // Leaves the index: with the name LIST1, "LIST112" becomes "12".
  const std::string Rest = RemoveAll(AValue, HTMLName());
  // A tap on the extra-items row posts its id as well; it is no item, so the selection stays.
  if (Rest == "EX") return;
  const int Index = StrToInt(Rest);
  // The page posts the id of a row it shows, and every row is an item; a
  // section header takes no tap there.
  if (Index < 0 || Index >= FItems->Count() || FItems->Items(Index)->Section())
    throw EIWValueRefused("no row " + Rest);
  // Reached only after the checks, so a refused value leaves the old selection in place.
  SetSelectedIndex(Index);
}

// The index can outlast its item, because AsyncClear empties Items without touching the selection;
// hence the test against the current count.
bool TPEXIPhoneList::SelectedRow() const { return FSelectedIndex >= 0 && FSelectedIndex < FItems->Count(); }

// Reports FSelectedIndex, so SetValue must have taken in the posted row first. Any text other than
// the two below raises no list event.
void TPEXIPhoneList::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  if (!SelectedRow()) return;
  if (AValue == "item") {
    if (OnItemClick) OnItemClick(this, FSelectedIndex);
  } else if (AValue == "image") {
    if (OnImageClick) OnImageClick(this, FSelectedIndex);
  }
}

void TPEXIPhoneList::DoOnAsyncItemClick(TStringList& EventParams) {
  // A request that posted no row (or items gone since) has no row to report.
  if (!SelectedRow()) return;
  // A double tap reaches the server twice; the handler hears it once.
  const TDateTime Moment = Now();
  // An ignored tap does not renew the time. After a tap at 0 ms, one at 250 is dropped and one at
  // 450 is heard. The limit belongs to the list, so a quick tap on another row is dropped too.
  if (MilliSecondsBetween(Moment, FAsyncClickTriggered) < 400) return;
  FAsyncClickTriggered = Moment;
  if (OnAsyncItemClick) OnAsyncItemClick(this, EventParams, FSelectedIndex);
}

void TPEXIPhoneList::DoOnAsyncImageClick(TStringList& EventParams) {
  // Image taps have no time limit; only the selection is checked.
  if (OnAsyncImageClick && SelectedRow()) OnAsyncImageClick(this, EventParams, FSelectedIndex);
}

void TPEXIPhoneList::DoOnAsyncLoadExtraItems(TStringList& EventParams) {
  // A handler replaces the built-in loading and has to add the rows itself. Otherwise up to
  // FAsyncLoadCount rows are added: with a count of 5 and 3 items left, the last two calls do
  // nothing.
  if (OnAsyncLoadExtraItems)
    OnAsyncLoadExtraItems(this, EventParams);
  else
    for (int I = 0; I < FAsyncLoadCount; ++I) AsyncItemAdd();
  // Runs after either way of loading, so its handler sees the counters already moved by the rows
  // added.
  DoOnAsyncExtraItemsLoaded(EventParams);
}

void TPEXIPhoneList::DoOnAsyncExtraItemsLoaded(TStringList& EventParams) {
  if (OnAsyncExtraItemsLoaded) OnAsyncExtraItemsLoaded(this, EventParams);
}

// ---------------------------------------------------------------------------
// Design time

void TPEXIPhoneList::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = FItemAppearance->CaptionFont();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  // No color lets the page show through, which the designer shows as white
  // (the canvas would take it for black).
  const auto Shown = [](TIWColor Color) { return Color == clNone ? clWhite : Color; };
  DrawGradient(C, Shown(FBGColor), Shown(FBGColorTo), 80, Rect(0, 0, Width(), Height()), false);
  // A clear brush keeps the text from painting a filled box over the gradient.
  C.Brush().Style = TBrushStyle::bsClear;
  const std::string& Text = Name();
  // Centres the name: a width of 320 and a text 100 wide give a left edge of 160 - 50 = 110.
  C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
}

}  // namespace tapkit
