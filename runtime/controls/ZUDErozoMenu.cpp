/*
 * Draws a bar of equally wide buttons, each with an image, a caption and a badge, and keeps track
 * of the selected one. RenderHTML writes the script, styles and markup, which find each other
 * through ids made of HTMLName and the item's index. A tap restyles the buttons in the page and
 * puts the index in the hidden field; on the request SetValue checks it and stores it in
 * FSelectedIndex, before Submit or DoOnAsyncItemClick reports it. RenderAsync brings badges,
 * images and selection of the rendered page up to date without writing the markup again.
 */
#include "controls/ZUDErozoMenu.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultFont = &SharedFont<0x999999, fsBold, 12>;
constexpr auto DefaultSelectedFont = &SharedFont<0xFCFCFC, fsBold, 12>;

const std::string& ShownSelectedImage(const TIPhoneMenuItem& Item) {
  return Item.SelectedImage().empty() ? Item.Image() : Item.SelectedImage();
}

// "document.getElementById(\"H" + Index + "\")" as the tap handler writes it.
void AppendButtonElement(std::string& Out, std::string_view H, std::string_view Index) {
  Out.append("document.getElementById(\"");
  Out.append(H);
  Out.append(Index);
  Out.append("\")");
}

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneMenu::StaticClass()), true);

}  // namespace

// ---------------------------------------------------------------------------
// TIPhoneMenuScriptEvents

const TClass& TIPhoneMenuScriptEvents::StaticClass() {
  using T = TIPhoneMenuScriptEvents;
  static const TClass C("TIPhoneMenuScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("ItemClick", &T::ItemClick));
  return C;
}

// ---------------------------------------------------------------------------
// TIPhoneMenuItem

TIPhoneMenuItem::TIPhoneMenuItem(TCollection* ACollection) : TCollectionItem(ACollection) {
  // The item has joined its collection by now, so Count includes it.
  if (const TPEXIPhoneMenu* M = Menu(); M && M->DesignTime())
    FCaption = "Item " + IntToStr(ACollection->Count() - 1);
}

const TClass& TIPhoneMenuItem::StaticClass() {
  using T = TIPhoneMenuItem;
  static const TClass C("TIPhoneMenuItem", &TCollectionItem::StaticClass(),
                        TPropList<T>()
                            .String("Caption", &T::Caption, &T::SetCaption)
                            .String("IndicatorCaption", &T::IndicatorCaption, &T::SetIndicatorCaption)
                            .Boolean("IndicatorVisible", &T::IndicatorVisible, &T::SetIndicatorVisible)
                            .String("Image", &T::Image, &T::SetImage)
                            .String("SelectedImage", &T::SelectedImage, &T::SetSelectedImage)
                            .String("Name", &T::Name, &T::SetName)
                            .Integer("Tag", &T::Tag, &T::SetTag));
  return C;
}

TPEXIPhoneMenu* TIPhoneMenuItem::Menu() const {
  // The cast gives null both for an item without a collection and for one held by some other kind
  // of collection, so callers have to check the result. InvalidateMenu does nothing in that case,
  // and the setters still store their value.
  const auto* Items = dynamic_cast<const TIPhoneMenuItems*>(Collection());
  return Items ? Items->Menu() : nullptr;
}

void TIPhoneMenuItem::InvalidateMenu() const {
  if (TPEXIPhoneMenu* M = Menu()) M->Invalidate();
}

void TIPhoneMenuItem::SetCaption(const std::string& Value) {
  FCaption = Value;
  InvalidateMenu();
}

void TIPhoneMenuItem::SetIndicatorCaption(const std::string& Value) {
  FIndicatorCaption = Value;
  InvalidateMenu();
}

void TIPhoneMenuItem::SetIndicatorVisible(bool Value) {
  FIndicatorVisible = Value;
  InvalidateMenu();
}

std::string TIPhoneMenuItem::DisplayName() const {
  return FCaption.empty() ? "Item " + IntToStr(Index()) : FCaption;
}

void TIPhoneMenuItem::Assign(const TPersistent& Source) {
  const auto* Other = dynamic_cast<const TIPhoneMenuItem*>(&Source);
  if (!Other) return;
  FCaption = Other->FCaption;
  FImage = Other->FImage;
  FSelectedImage = Other->FSelectedImage;
  FName = Other->FName;
  FTag = Other->FTag;
}

// ---------------------------------------------------------------------------
// TIPhoneMenuItems

TIPhoneMenuItems::TIPhoneMenuItems(TPEXIPhoneMenu* AOwner) : TControlItems(AOwner, AOwner), FMenu(AOwner) {}

const TClass& TIPhoneMenuItems::StaticClass() {
  static const TClass C("TIPhoneMenuItems", &TCollection::StaticClass());
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneMenu

TPEXIPhoneMenu::TPEXIPhoneMenu(TComponent* AOwner) : TIWControl(AOwner) {
  const TComponentState Reading = csReading | csLoading;
  // Settled once, at construction. An item added to a new menu in the designer gets a numbered
  // caption, but not when the menu was created while its owner was being read: an item saved with
  // an empty caption could otherwise come back as "Item 0".
  FDesignTime = IsDesigning() && !(Owner() && (Owner()->ComponentState() & Reading));
  FBGColor = 0x494949;
  FBGColorTo = 0x000000;
  FItems = std::make_unique<TIPhoneMenuItems>(this);
  FSelectedBGColor = 0x828282;
  FSelectedBGColorTo = 0x252525;
  FSelectedIndex = -1;
  SetAlign(alBottom);
  SetHeight(48);
}

// The items go first, while the menu they point to is still whole; left to member destruction,
// they would outlive the fields declared after them.
TPEXIPhoneMenu::~TPEXIPhoneMenu() { FItems.reset(); }

// The getters without const go through Edit and so give the control a font of its own, even when
// the caller only reads. Code that reads takes the const ones, as RenderHTML does through Self and
// IWPaint through as_const.
TIWFont& TPEXIPhoneMenu::Font() { return FFont.Edit(DefaultFont()); }
const TIWFont& TPEXIPhoneMenu::Font() const { return FFont.Read(DefaultFont()); }
TIWFont& TPEXIPhoneMenu::SelectedFont() { return FSelectedFont.Edit(DefaultSelectedFont()); }
const TIWFont& TPEXIPhoneMenu::SelectedFont() const { return FSelectedFont.Read(DefaultSelectedFont()); }

const TClass& TPEXIPhoneMenu::StaticClass() {
  using T = TPEXIPhoneMenu;
  static const TClass C(
      "TPEXIPhoneMenu", &TIWControl::StaticClass(),
      TPropList<T>()
          .Enum("Align", &TIWBaseControl::Align, &TIWBaseControl::SetAlign,
                TIWBaseControl::StaticClass().FindProperty("Align")->Names, alBottom)
          .Color("BGColor", &T::BGColor, &T::SetBGColor, 0x2E2E2E)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, 0x000000)
          .Object<TIWFont>("Font", &T::Font)
          .Object<TIPhoneIndicator>("Indicator", &T::Indicator)
          .Object<TIPhoneMenuItems>("Items", &T::Items)
          .Object<TIPhoneMenuScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Color("SelectedBGColor", &T::SelectedBGColor, &T::SetSelectedBGColor, 0x484848)
          .Color("SelectedBGColorTo", &T::SelectedBGColorTo, &T::SetSelectedBGColorTo, 0x252525)
          .Object<TIWFont>("SelectedFont", &T::SelectedFont)
          .Integer("SelectedIndex", &T::SelectedIndex, &T::SetSelectedIndex, -1),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneMenu(O); });
  return C;
}

void TPEXIPhoneMenu::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  Invalidate();
}

void TPEXIPhoneMenu::SetSelectedFont(const TIWFont& Value) {
  SelectedFont().Assign(Value);
  Invalidate();
}

// With three items, 0 to 2 are buttons; -1, the empty selection, is not, nor is an index past the
// end after items were removed. The count is read at each call, since items may go between
// rendering and request.
bool TPEXIPhoneMenu::IsButton(int Index) const { return Index >= 0 && Index < FItems->Count(); }

void TPEXIPhoneMenu::DoOnAsyncItemClick(TStringList& EventParams) {
  // A request that posted no button (or one gone since) reports no tap.
  if (OnAsyncItemClick && IsButton(FSelectedIndex)) OnAsyncItemClick(this, EventParams, FSelectedIndex);
}

void TPEXIPhoneMenu::SetValue(const std::string& AValue) {
  // The base sees the value first, whatever comes of it here. An empty text means no button was
  // tapped and keeps the selection. With three items "2" selects the last one, while "3" throws
  // before FSelectedIndex is written, so the old selection stands.
  TIWControl::SetValue(AValue);
  if (AValue.empty()) return;
  // The page posts the index of a button it shows; a text that is no
  // number at all is unreadable (EConvertError), as the list's is.
  const int Index = StrToInt(AValue);
  if (!IsButton(Index)) throw EIWValueRefused("no button " + AValue);
  FSelectedIndex = Index;
}

void TPEXIPhoneMenu::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  // The tap's index has reached SelectedIndex through SetValue; a submit
  // value that is no button's index is no tap.
  int Index;
  // The order of the tests matters: Index has no value until TryStrToInt succeeds. The submitted
  // number only shows that this was a tap; the handler gets FSelectedIndex, so "1" submitted while
  // the selection is 2 reports 2.
  if (!AValue.empty() && TryStrToInt(AValue, Index) && IsButton(Index) && IsButton(FSelectedIndex) && OnItemClick)
    OnItemClick(this, FSelectedIndex);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneMenu::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const int N = FItems->Count();
  const std::string Count = IntToStr(N);
  const TBrowser* Browser = ContextBrowser(AContext);
  // Read through the const getters: rendering leaves shared parts shared.
  const TPEXIPhoneMenu& Self = *this;

  AContext.AddToInitProc(H + "Init();");

  TClickEvent Click;
  Click.HasServer = static_cast<bool>(OnItemClick);
  Click.HasAsync = static_cast<bool>(OnAsyncItemClick);
  Click.Closing = submitvalue::Index;
  Click.Method = "DoOnAsyncItemClick";
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncItemClick(EventParams); });

  std::string Out;
  Out.reserve(4096 + static_cast<size_t>(N) * 700);

  // Script: the image URLs by index, the tap handler, the badge placement.
  Out.append("<script>\r  var ");
  Out.append(H);
  Out.append("Image = new Array(");
  Out.append(Count);
  Out.append(");\r  var ");
  Out.append(H);
  Out.append("SelImage = new Array(");
  Out.append(Count);
  Out.append(");\r");
  for (int i = 0; i < N; ++i) {
    const TIPhoneMenuItem& Item = *FItems->Items(i);
    const std::string I = IntToStr(i);
    Out.append(H);
    Out.append("Image[");
    Out.append(I);
    Out.append("] = \"");
    AppendJSStringEscape(Out, Item.Image());
    Out.append("\";\r");
    Out.append(H);
    Out.append("SelImage[");
    Out.append(I);
    Out.append("] = \"");
    AppendJSStringEscape(Out, ShownSelectedImage(Item));
    Out.append("\";\r");
  }

  Out.append("function ");
  Out.append(H);
  Out.append("btClick(ctrl,index){\r");
  AppendChangedControl(Out, H);
  // Every button is first set back to normal, since the script keeps no record of which one was
  // selected. Three items give six statements, two per button.
  for (int i = 0; i < N; ++i) {
    const std::string I = IntToStr(i);
    AppendButtonElement(Out, H, I);
    Out.append(".className = \"menuButton\";\r");
    AppendButtonElement(Out, H, I);
    Out.append(".firstChild.src = ");
    Out.append(H);
    Out.append("Image[");
    Out.append(I);
    Out.append("];\r");
  }
  // The second pass ends in an open assignment, which the SelImage entry appended right after the
  // loop completes. Nothing else may be written in between.
  for (std::string_view Assignment : {".className = \"menuButtonSel\";\r", ".firstChild.src = "}) {
    Out.append("document.getElementById(\"");
    Out.append(H);
    Out.append("\" + index)");
    Out.append(Assignment);
  }
  Out.append(H);
  Out.append("SelImage[index];\rFindElem(\"");
  Out.append(H);
  Out.append("_INPUT\").value = index;\r");
  // The developer's lines run inside btClick and can use ctrl and index. The field already holds
  // the new index when they and the request snippets run, so a request posts the tapped button. A
  // return in these lines also skips the snippets.
  Out.append(Self.ScriptEvents().ItemClick().Text());
  if (!Snippets.Async.empty()) {
    Out.append(Snippets.Async);
    Out.push_back('\r');
  }
  Out.append(Snippets.Server);
  Out.append("}\r");

  // Lengths carry their unit: the page is in standards mode, which ignores
  // a bare number.
  Out.append("function ");
  Out.append(H);
  // Puts the middle of each badge on the right edge of its image, its top 2 pixels above the
  // image's. offsetLeft counts from the cell, so the widths of the buttons before it are added:
  // for i = 2, an image 30 wide at 25, a badge 20 wide and buttons 80 wide give 25 + 30 - 10 + 160
  // = 205, which puts the badge's middle at 215.
  Out.append("Init(){\r for (i = 0; i < ");
  Out.append(Count);
  Out.append("; i++){\r   ind = document.getElementById(\"");
  Out.append(H);
  Out.append("Ind\" + i);\r   img = document.getElementById(\"");
  Out.append(H);
  Out.append(
      "Img\" + i);\r   if (ind && img){\r     ind.style.top = (img.offsetTop - 2) + \"px\";\r"
      "     ind.style.left = (img.offsetLeft + img.offsetWidth - ind.offsetWidth / 2 + (img.parentNode.offsetWidth * i))"
      " + \"px\";\r   }\r }\r}\r");
  // Just one of the two statements from here on registers the resize handler: this one where the
  // browser has no orientationchange event, the next where it has.
  Out.append("window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', ");
  Out.append(H);
  Out.append("Init, false);\r");
  // The cells' width follows the window's, which may change without a turn.
  Out.append("if ('onorientationchange' in window) window.addEventListener('resize', ");
  Out.append(H);
  Out.append("Init, false);\r");
  // Init first runs before the images have loaded and so have their size;
  // once they have, the badges are placed again.
  Out.append("window.addEventListener('load', ");
  Out.append(H);
  Out.append("Init, false);\r</script>\r");

  // Style.
  const auto RuleHead = [&](std::string_view Selector) {
    // Starting from the menu's id keeps a rule to this menu when the page holds several. A rule
    // with two selectors writes the first by hand, with its comma, and the last through here.
    Out.append("#");
    Out.append(H);
    Out.append(Selector);
    Out.push_back('\r');
  };
  Out.append("<style>\r");
  RuleHead(" {");
  Out.append(" width: 100%;\r}\r");

  RuleHead(" div.container {");
  Out.append(" border-top: 1px solid #666;\r margin: 0;\r padding: 0;\r display: block;\r background-color: ");
  AppendColorToRGBString(Out, FBGColor);
  // A browser that cannot read the gradient drops this declaration and keeps the plain colour, so
  // the plain one has to come first.
  Out.append(";\r background: ");
  AppendBarGradient(Out, FBGColor, FBGColorTo);
  Out.append(";\r height:");
  Out.append(IntToStr(Height()));
  Out.append("px;\r overflow:hidden;\r}\r");

  Out.append("#");
  Out.append(H);
  Out.append(" div.menuButton, ");
  RuleHead(" div.menuButtonSel {");
  Out.append(
      " cursor: default;\r height: 100%;\r width: 100%;\r -webkit-tap-highlight-color: rgba(0,0,0,0);\r"
      " display:block;\r text-align:center;\r");
  AppendFontText(Out, Self.Font(), Browser);
  Out.append("}\r");

  Out.append("#");
  Out.append(H);
  Out.append(" div.menuButton img, ");
  RuleHead(" div.menuButtonSel img{");
  Out.append(" padding-top:5px;padding-bottom:0px;\r}\r");

  // This rule has to follow the shared one above: both selectors weigh the same, so the later font
  // wins for the selected button.
  RuleHead(" div.menuButtonSel {");
  AppendFontText(Out, Self.SelectedFont(), Browser);
  Out.append(" background-color: ");
  AppendColorToRGBString(Out, FSelectedBGColor);
  Out.append(";\r background: ");
  AppendBarGradient(Out, FSelectedBGColor, FSelectedBGColorTo);
  Out.append(";\r -webkit-border-radius: 4px;\r}\r");

  RuleHead(" div.container table {");
  Out.append(" width:100%;\r height:100%;\r text-align:center;\r}\r");

  RuleHead(" div.container table td{");
  Out.append(" padding-top:2px;padding-bottom:2px;\r width: ");
  // Whole percents per cell: three buttons get 33 each, and the table's own width of 100% still
  // fills the bar. The test keeps an empty menu from dividing by zero.
  Out.append(IntToStr(N > 0 ? 100 / N : 100));
  Out.append("%;\r}\r");

  Out.append(".");
  Out.append(H);
  Out.append("indicator {\r");
  AppendFontText(Out, Self.Font(), Browser);
  Out.append("  font-weight:bold;color:#fff;\r\tborder:2px solid ");
  AppendColorToRGBString(Out, Self.Indicator().BorderColor());
  Out.append(";\r  -webkit-border-radius: 10px;\r\tbackground: ");
  AppendBarGradient(Out, Self.Indicator().BGColor(), Self.Indicator().BGColorTo());
  // The badge lies over its button's image: a tap on it is a tap on the button.
  Out.append(";\r\tpadding:1px 5px 1px;\r\tposition:absolute;\r\tpointer-events:none;\r}\r</style>\r");

  // Markup: one cell per item with its badge and its button.
  Out.append("<div class=\"container\"><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr>\r");
  for (int i = 0; i < N; ++i) {
    const TIPhoneMenuItem& Item = *FItems->Items(i);
    const std::string I = IntToStr(i);
    const bool Selected = i == FSelectedIndex;
    Out.append("<td><div class=\"");
    Out.append(H);
    Out.append("indicator\" id=\"");
    Out.append(H);
    Out.append("Ind");
    Out.append(I);
    Out.push_back('"');
    // A hidden badge is still written, so that RenderAsync finds its element and can show it
    // later.
    if (!Item.IndicatorVisible()) Out.append(" style=\"display:none;\"");
    Out.push_back('>');
    Out.append(Item.IndicatorCaption());
    Out.append("</div><div id=\"");
    Out.append(H);
    Out.append(I);
    Out.append("\" onclick=\"");
    Out.append(H);
    Out.append("btClick(this,");
    Out.append(I);
    Out.append(Selected ? ");\" class=\"menuButtonSel\">" : ");\" class=\"menuButton\">");
    // The image has to stay the button's first child, with no blank text before it, because the
    // scripts reach it as firstChild and childNodes[0]. That is why a button without an image gets
    // a hidden img element instead of none.
    if (Selected && !Item.SelectedImage().empty()) {
      Out.append("<img src=\"");
      Out.append(Item.SelectedImage());
    } else {
      Out.append(Item.Image().empty() ? "<img style=\"visibility:hidden;\" src=\"" : "<img  src=\"");
      Out.append(Item.Image());
    }
    Out.append("\" id=\"");
    Out.append(H);
    Out.append("Img");
    Out.append(I);
    Out.append("\"><br>");
    Out.append(Item.Caption());
    Out.append("</div></td>\r");
  }
  Out.append("</tr></table>\r</div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  AddHiddenField(*Tag, H);
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneMenu::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEMENU", [this](std::string& S) {
    const std::string& H = HTMLName();
    AppendChangedControl(S, H);
    for (int i = 0; i < FItems->Count(); ++i) {
      const TIPhoneMenuItem& Item = *FItems->Items(i);
      const std::string I = IntToStr(i);
      const bool Selected = i == FSelectedIndex;
      // Each guard opens a block for the element it looks up, and the brace at the end of the
      // appended text closes it; the two have to stay paired.
      AppendElementGuard(S, "iel", true, H, "Ind" + I);
      S.append("  iel.innerHTML = \"\";\r  iel.innerHTML = \"");
      AppendJSStringEscape(S, Item.IndicatorCaption());
      S.append(Item.IndicatorVisible() ? "\";\r  iel.style.display = \"\";\r}\r"
                                       : "\";\r  iel.style.display = \"none\";\r}\r");
      AppendElementGuard(S, "el", true, H, I);
      S.append(Selected ? " el.className = \"menuButtonSel\";\rel.childNodes[0].src = \""
                        : " el.className = \"menuButton\";\rel.childNodes[0].src = \"");
      // Follows the same choice as the arrays btClick reads, so a button looks alike whether a tap
      // or the server selected it.
      AppendJSStringEscape(S, Selected ? ShownSelectedImage(Item) : Item.Image());
      S.append("\";\r}\r");
    }
    // The update lists the menu as changed: its field posts the selection
    // shown now, not the last tapped one, which would take the server back.
    AppendElementGuard(S, "vel", true, H, "_INPUT");
    S.append("  vel.value = \"");
    // Without a valid selection the field is left empty, which SetValue takes as no tap; a posted
    // -1 would be refused.
    if (IsButton(FSelectedIndex)) S.append(IntToStr(FSelectedIndex));
    S.append("\";\r}\r");
    // A badge shown or changed here has a new width: place the badges again.
    S.append(H);
    S.append("Init();\r");
    AppendVisibilityStatement(S, H, Visible());
  });
}

void TPEXIPhoneMenu::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = std::as_const(*this).Font();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  DrawGradient(C, FBGColor, FBGColorTo, 80, Rect(0, 0, Width(), Height()), false);
  C.Brush().Style = TBrushStyle::bsClear;

  const int N = FItems->Count();
  // An empty menu shows only its name, centred. The return also keeps the division by N below from
  // meeting zero.
  if (N == 0) {
    const std::string& Text = Name();
    C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
    return;
  }
  // Outline boxes stand in for the buttons; images are never loaded here.
  C.Pen().Color = clWhite;
  C.Pen().Width = 1;
  const int W = Width() / N;
  for (int i = 0; i < N; ++i) {
    // At a width of 320 with four items W is 80, and the second box runs from 85 to 160, with its
    // gap of 5 on the left. What the division leaves over stays empty at the right edge.
    C.Rectangle(i * W + 5, 5, W * (i + 1), Height() - 10);
    C.TextOut(i * W + 10, 15, FItems->Items(i)->Caption());
  }
}

}  // namespace tapkit
