/*
 * Renders an on/off switch as one block of script, style and markup, and carries its state between
 * the page and the server. A tap runs a generated function that flips the box's class and the
 * hidden field, then runs the click lines and snippets. The posted text comes back through
 * SetValue, which has to run before Submit so that a click handler finds the new state.
 * RenderAsync goes the other way and writes the server's state into class and field. The class
 * strings and the texts "true" and "false" are shared by all these steps and have to change
 * together.
 */
#include "controls/ZUDErozoOnOffButton.h"

#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

const std::vector<std::string>& ZUDErozoOnOffButton::TPEXButtonTypeNames() {
  // Listed in the order of the enum's values, so a new type needs its name at the same position.
  // The list is built on the first call and the returned reference stays valid.
  static const std::vector<std::string> Names{"btCustom", "btDefault", "btSystem"};
  return Names;
}

const std::vector<std::string>& TPEXButtonStateNames() {
  static const std::vector<std::string> Names{"bsOff", "bsOn"};
  return Names;
}

// ---------------------------------------------------------------------------
// TIPhoneOnOffButtonScriptEvents

const TClass& TIPhoneOnOffButtonScriptEvents::StaticClass() {
  using T = TIPhoneOnOffButtonScriptEvents;
  static const TClass C("TIPhoneOnOffButtonScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>().Object<TStringList>("Click", &T::Click));
  return C;
}

// ---------------------------------------------------------------------------
// TPEXIPhoneOnOffButton

namespace {

// The fonts a new control starts with (shared until it edits its own).
constexpr auto DefaultDisabledFont = &SharedFont<11711154, fsBold, 16>;
// These are function pointers, not fonts: the getters call them to obtain the shared font that
// stands in until the switch has its own.
constexpr auto DefaultOffFont = &SharedFont<6710886, fsBold, 16>;
constexpr auto DefaultOnFont = &SharedFont<0x00FFFFFF, fsBold, 16>;

// The standard colors, written into the appearance itself so that they stay
// there; btSystem makes the "on" side orange. The disabled colors are kept.
// Only colors that differ are written, so that a switch whose appearance is
// the shared default keeps sharing it.
struct TForcedColor {
  // A getter and setter pair lets one loop compare and write each color. Value applies to
  // btDefault, SystemValue to btSystem; the two differ only in the three "on" colors.
  TIWColor (TIPhoneOnOffButtonAppearance::*Get)() const;
  void (TIPhoneOnOffButtonAppearance::*Set)(TIWColor);
  TIWColor Value, SystemValue;
};

// Overwrites the appearance for good: a switch set to btCustom after such a rendering keeps the
// forced colors until they are set again. Going from btSystem back to btDefault works because both
// types cover the same fields, so OnBGColor 24551 becomes 11688489 again.
void ForceColors(TOnDemand<TIPhoneOnOffButtonAppearance>& A, bool System) {
  using T = TIPhoneOnOffButtonAppearance;
  static constexpr TForcedColor Forced[] = {
      {&T::OffBGColor, &T::SetOffBGColor, 11908533, 11908533},
      {&T::OffBGColorTo, &T::SetOffBGColorTo, 16777215, 16777215},
      {&T::OffBorderColor, &T::SetOffBorderColor, 10592673, 10592673},
      {&T::OffBorderTopColor, &T::SetOffBorderTopColor, 8224125, 8224125},
      {&T::OnBGColor, &T::SetOnBGColor, 11688489, 24551},
      {&T::OnBGColorTo, &T::SetOnBGColorTo, 16559478, 1219839},
      {&T::OnBorderColor, &T::SetOnBorderColor, 8992777, 29144},
      {&T::ThumbBGColor, &T::SetThumbBGColor, 13553358, 13553358},
      {&T::ThumbBGColorTo, &T::SetThumbBGColorTo, 16514043, 16514043},
      {&T::ThumbBorderColor, &T::SetThumbBorderColor, 9539985, 9539985},
      {&T::ThumbBorderTopColor, &T::SetThumbBorderTopColor, 15724527, 15724527},
  };
  for (const TForcedColor& C : Forced) {
    const TIWColor Value = System ? C.SystemValue : C.Value;
    // Compares through Read and calls Edit only on a difference, as Edit would give the switch its
    // own appearance even when nothing changes.
    if ((A.Read().*C.Get)() != Value) (A.Edit().*C.Set)(Value);
  }
}

// The tab between id and selector is CSS's descendant combinator, so a rule reaches only elements
// inside this control and several switches can share a page. The caller writes the body and the
// closing brace.
void AppendRuleHead(std::string& Out, const std::string& H, std::string_view Selector) {
  Out.push_back('#');
  Out.append(H);
  Out.push_back('\t');
  Out.append(Selector);
  Out.append(" {\r");
}

// X is a complete CSS length with its unit, such as "-54px"; only the horizontal position changes.
void AppendTransformRule(std::string& Out, const std::string& H, std::string_view Selector, std::string_view X) {
  AppendRuleHead(Out, H, Selector);
  Out.append("\t-webkit-transform: translate3d(");
  Out.append(X);
  Out.append(",0px, 0px);\r}\r");
}

// Registers the class while the program's static objects are initialized. The comma expression
// only gives the call a value to initialize the constant with.
[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneOnOffButton::StaticClass()), true);
}  // namespace

TPEXIPhoneOnOffButton::TPEXIPhoneOnOffButton(TComponent* AOwner) : TIWControl(AOwner) {
  FButtonState = bsOff;
  FButtonType = btDefault;
  SetOffCaption("OFF");
  SetOnCaption("ON");
  SetHeight(30);
  SetWidth(70);
}

TPEXIPhoneOnOffButton::~TPEXIPhoneOnOffButton() = default;

// In each pair the non-const getter creates the switch's own font, starting from the default,
// while the const one only reads. Code that merely looks at a font should go through a const
// reference.
TIWFont& TPEXIPhoneOnOffButton::DisabledFont() { return FDisabledFont.Edit(DefaultDisabledFont()); }
const TIWFont& TPEXIPhoneOnOffButton::DisabledFont() const { return FDisabledFont.Read(DefaultDisabledFont()); }
TIWFont& TPEXIPhoneOnOffButton::OffFont() { return FOffFont.Edit(DefaultOffFont()); }
const TIWFont& TPEXIPhoneOnOffButton::OffFont() const { return FOffFont.Read(DefaultOffFont()); }
TIWFont& TPEXIPhoneOnOffButton::OnFont() { return FOnFont.Edit(DefaultOnFont()); }
const TIWFont& TPEXIPhoneOnOffButton::OnFont() const { return FOnFont.Read(DefaultOnFont()); }

const TClass& TPEXIPhoneOnOffButton::StaticClass() {
  using T = TPEXIPhoneOnOffButton;
  // The defaults stated for ButtonState and ButtonType are the values the constructor sets. The
  // function at the end creates an instance for a given owner.
  static const TClass C(
      "TPEXIPhoneOnOffButton", &TIWControl::StaticClass(),
      TPropList<T>()
          .Object<TIPhoneOnOffButtonAppearance>("Appearance", &T::Appearance)
          .Enum("ButtonState", &T::ButtonState, &T::SetState, TPEXButtonStateNames(), bsOff)
          .Enum("ButtonType", &T::ButtonType, &T::SetButtonType, ZUDErozoOnOffButton::TPEXButtonTypeNames(),
                T::btDefault)
          .Boolean("Enabled", &TIWBaseControl::Enabled, &TIWBaseControl::SetEnabled, true)
          .String("OffCaption", &T::OffCaption, &T::SetOffCaption)
          .String("OnCaption", &T::OnCaption, &T::SetOnCaption)
          .Object<TIWFont>("DisabledFont", &T::DisabledFont)
          .Object<TIWFont>("OffFont", &T::OffFont)
          .Object<TIWFont>("OnFont", &T::OnFont)
          .Object<TIPhoneOnOffButtonScriptEvents>("ScriptEvents", &T::ScriptEvents),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneOnOffButton(O); });
  return C;
}

void TPEXIPhoneOnOffButton::SetState(TPEXButtonState Value) {
  FButtonState = Value;
  Invalidate();
}

void TPEXIPhoneOnOffButton::SetOffCaption(const std::string& Value) {
  FOffCaption = Value;
  Invalidate();
}

void TPEXIPhoneOnOffButton::SetOnCaption(const std::string& Value) {
  FOnCaption = Value;
  Invalidate();
}

// The non-const getter runs first, so Assign changes this switch's own font and not the one shared
// with other switches.
void TPEXIPhoneOnOffButton::SetDisabledFont(const TIWFont& Value) {
  DisabledFont().Assign(Value);
  Invalidate();
}

void TPEXIPhoneOnOffButton::SetOffFont(const TIWFont& Value) {
  OffFont().Assign(Value);
  Invalidate();
}

void TPEXIPhoneOnOffButton::SetOnFont(const TIWFont& Value) {
  OnFont().Assign(Value);
  Invalidate();
}

void TPEXIPhoneOnOffButton::DoOnAsyncButtonClick(TStringList& EventParams) {
  if (OnAsyncButtonClick) OnAsyncButtonClick(this, EventParams);
}

// Accepts exactly the two texts the page script and RenderHTML put into the field. The comparison
// is case sensitive: "True" or an empty text leaves the state as it was.
void TPEXIPhoneOnOffButton::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  if (AValue == "true")
    SetState(bsOn);
  else if (AValue == "false")
    SetState(bsOff);
}

void TPEXIPhoneOnOffButton::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  // The posted state has already been taken over by SetValue.
  if (OnButtonClick) OnButtonClick(this);
}

// Collects script, style and markup in one string, which becomes the text of a DIV, followed by
// the hidden field. An enabled switch that is not btCustom may have its appearance changed on the
// way.
std::unique_ptr<TIWHTMLTag> TPEXIPhoneOnOffButton::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const bool On = Enabled();
  const bool Checked = FButtonState == bsOn;

  // Has to come before A is bound below: Edit can replace the shared appearance with the switch's
  // own, and a reference taken earlier would still show the old colors. A disabled switch is
  // skipped, as its sides use the disabled colors.
  if (On && FButtonType != btCustom) ForceColors(FAppearance, FButtonType == btSystem);
  // Read through the const getters: rendering leaves shared parts shared.
  const TPEXIPhoneOnOffButton& Self = *this;
  const TIPhoneOnOffButtonAppearance& A = Self.Appearance();
  struct TSide {
    TIWColor BG, BGTo, Border, BorderTop;
  };
  // Picks the colors once so that the rules below need no test for the enabled state. Disabled,
  // the off side's top edge takes the same color as the rest of its border.
  const TSide OffSide = On ? TSide{A.OffBGColor(), A.OffBGColorTo(), A.OffBorderColor(), A.OffBorderTopColor()}
                           : TSide{A.DisabledBGColor(), A.DisabledBGColorTo(), A.DisabledBorderColor(),
                                   A.DisabledBorderColor()};
  // The "on" rule writes no separate top border, so clNone only fills the field.
  const TSide OnSide = On ? TSide{A.OnBGColor(), A.OnBGColorTo(), A.OnBorderColor(), clNone}
                          : TSide{A.DisabledBGColor(), A.DisabledBGColorTo(), A.DisabledBorderColor(), clNone};
  const TBrowser* Browser = ContextBrowser(AContext);

  // The two flags tell which handlers are assigned at this moment, so a handler assigned after
  // rendering is not reflected in this page.
  TClickEvent Click;
  Click.HasServer = static_cast<bool>(OnButtonClick);
  Click.HasAsync = static_cast<bool>(OnAsyncButtonClick);
  Click.Closing = submitvalue::CbState;
  Click.Method = "DoOnAsyncButtonClick";
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncButtonClick(EventParams); });

  std::string Out;
  Out.reserve(4096 + FOnCaption.size() + FOffCaption.size());
  // The function is written under the same condition as the onclick attribute further down; a
  // disabled switch gets neither and does not react to taps.
  if (On) {
    Out.append("<script>\rfunction ");
    Out.append(H);
    Out.append("btClick(e,ctrl,touch){\r");
    AppendChangedControl(Out, H);
    // Compares the whole class text, so an extra class on the box would break the toggle: "switch
    // unchecked wide" would become "switch unchecked" instead of "switch checked".
    Out.append("\tctrl.className = (ctrl.className == \"switch unchecked\") ? \"switch checked\" : \"switch unchecked\";\r");
    Out.append(" var cbstate = FindElem(\"");
    Out.append(H);
    // The field is flipped from its own value, not from the class, so both have to start out
    // equal. For example "false" becomes "true" while the box turns to "switch checked".
    Out.append("_INPUT\").value;\r if (cbstate == \"true\")\r   cbstate = \"false\";\r else\r   cbstate = \"true\";\r"
               " FindElem(\"");
    Out.append(H);
    Out.append("_INPUT\").value = cbstate;\r");
    // The order matters: the field already holds the new state when the developer's lines run, and
    // those run before the asynchronous call and the submit.
    Out.append(Self.ScriptEvents().Click().Text());
    Out.append(Snippets.Async);
    Out.append(Snippets.Server);
    Out.append("}\r</script>\r");
  }

  Out.append("<style>\r#");
  Out.append(H);
  Out.append(" {\r    outline: none;\r\t}\r");

  // The box clips the strip to 94px, which is one label's step of 54px plus the thumb's 40px.
  // Changing this width means recalculating the label and thumb widths and the offsets below.
  AppendRuleHead(Out, H, ".switch");
  Out.append(
      "\tdisplay: -webkit-box;\r\t-webkit-box-orient: horizontal;\r\t-webkit-box-pack: justify;\r"
      "\t-webkit-box-sizing: border-box;\r\t-webkit-tap-highlight-color: transparent;\r\twidth: 94px;\r"
      "\toverflow: hidden;\r\t-webkit-border-radius: 4px;\r\ttext-align: center;\r\tline-height: 28px;\r"
      "\tcursor: pointer;\r\t-webkit-user-select: none;\r\tposition: absolute;\r\tright: 10px;\r\ttop: 7px;\r}\r");

  // The z-index keeps the thumb above the labels, whose inner edges reach 6px beneath it.
  AppendRuleHead(Out, H, ".switch .thumb");
  Out.append("\t-webkit-border-radius: 4px;\r\tposition: relative;\r\tz-index: 3;\r");
  AppendColorLine(Out, "\tborder: solid 1px ", A.ThumbBorderColor());
  Out.append(
      "\t-webkit-transition: all 0.125s  ease-in-out;\r\t-webkit-transform: translate3d(0px,0px, 0px);\r"
      "\t-webkit-box-shadow: 1px 0px 1px #9E9E9E;\r}\r");

  // Border-box sizing keeps the span at 38px by 25px including its top border. The thumb's own 1px
  // borders make that 40px by 27px.
  AppendRuleHead(Out, H, ".switch .thumb span");
  Out.append("\tdisplay: block;\r\t-webkit-box-sizing: border-box;\r\theight: 25px;\r\twidth: 38px;\r");
  AppendColorLine(Out, "\tborder-top: solid 1px ", A.ThumbBorderTopColor());
  Out.append("\t-webkit-border-radius: 4px;\r\tbackground-image: ");
  AppendBarGradient(Out, A.ThumbBGColor(), A.ThumbBGColorTo());
  Out.append(";\r\tposition: relative;\r}\r");

  // With content-box sizing the label is 54 + 4 + 2 = 60px wide, and the margin of -6px lets the
  // thumb start at 54px. The zero offset here yields to the state rules below, which are more
  // specific.
  AppendRuleHead(Out, H, ".switch .on");
  Out.append("\tbackground-image: -webkit-gradient(linear, left top, left bottom,\r\t\tfrom(");
  AppendColorToRGBString(Out, OnSide.BG);
  Out.append("),\r\t\tto(");
  AppendColorToRGBString(Out, OnSide.BGTo);
  Out.append("));\r\twidth: 54px;\r\tpadding-right: 4px;\r");
  AppendColorLine(Out, "\tborder: solid 1px ", OnSide.Border);
  Out.append(
      "\t-webkit-border-top-left-radius: 4px;\r\t-webkit-border-bottom-left-radius: 4px;\r\tmargin-right: -6px;\r"
      "\theight: 25px;\r\t-webkit-transition: all 0.125s  ease-in-out;\r\tposition: relative;\r"
      "\t-webkit-transform: translate3d(0px,0px, 0px);\r");
  AppendFontText(Out, On ? Self.OnFont() : Self.DisabledFont(), Browser);
  Out.append("}\r");

  // The second color is reached halfway down and fills the lower half, unlike the "on" side, whose
  // gradient runs over the full height.
  AppendRuleHead(Out, H, ".switch .off");
  Out.append("\tbackground-image: -webkit-gradient(linear, left top, left bottom, from(");
  AppendColorToRGBString(Out, OffSide.BG);
  Out.append("), color-stop(0.50, ");
  AppendColorToRGBString(Out, OffSide.BGTo);
  Out.append("));\r\twidth: 54px;\r\tpadding-left: 4px;\r");
  AppendColorLine(Out, "\tborder: solid 1px ", OffSide.Border);
  Out.append(
      "\t-webkit-border-top-right-radius: 4px;\r\t-webkit-border-bottom-right-radius: 4px;\r\tmargin-left: -6px;\r"
      "\theight: 25px;\r\t-webkit-transition: all 0.125s  ease-in-out;\r\tposition: relative;\r"
      "\t-webkit-transform: translate3d(-54px,0px, 0px);\r");
  AppendFontText(Out, On ? Self.OffFont() : Self.DisabledFont(), Browser);
  // Must follow the border shorthand above, which would otherwise reset the top edge to the
  // general border color.
  AppendColorLine(Out, "\tborder-top: 1px solid ", OffSide.BorderTop);
  Out.append("}\r");

  // Unchecked shows the thumb and the off label, checked the on label and
  // the thumb: the whole strip moves left by the width of one label.
  AppendTransformRule(Out, H, ".switch.unchecked .thumb", "-54px");
  AppendTransformRule(Out, H, ".switch.checked .thumb", "0px");
  // One label's full 60px, so nothing of it remains at the left edge; the thumb moves only 54px
  // and ends at 0.
  AppendTransformRule(Out, H, ".switch.unchecked .on", "-60px");
  AppendTransformRule(Out, H, ".switch.checked .on", "0px");
  // The off label lies at 54 + 40 - 6 = 88px; moved by -54px it covers 34px to 94px, its first 6px
  // under the thumb.
  AppendTransformRule(Out, H, ".switch.unchecked .off", "-54px");
  // Moves the off label from 88px to 94px, just past the box's right edge, so no sliver of it
  // shows beside the thumb.
  AppendTransformRule(Out, H, ".switch.checked .off", "6px");
  Out.append("</style>\r");

  Out.append(" <div ");
  if (On) {
    Out.append("onclick=\"");
    Out.append(H);
    Out.append("btClick(event,this,false);\"");
  }
  Out.append(Checked ? " class=\"switch checked\">\r" : " class=\"switch unchecked\">\r");
  Out.append("   <div class=\"on\">");
  Out.append(FOnCaption);
  Out.append("</div>\r   <div class=\"thumb\"><span></span></div>\r   <div class=\"off\">");
  Out.append(FOffCaption);
  Out.append("</div>\r </div>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->Contents().AddText(std::move(Out));
  // Taken from the same flag as the box's class, which gives the toggle its matching start.
  const std::string Value = Checked ? "true" : "false";
  AddHiddenField(*Tag, H, &Value);
  return Tag;
}

// Sends statements for the existing elements instead of new markup. Changed captions, fonts and
// colors are not part of it.
std::unique_ptr<TIWXMLTag> TPEXIPhoneOnOffButton::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONEONOFFBUTTON", [this](std::string& S) {
    AppendVisibilityStatement(S, HTMLName(), Visible());
    // A state the server set shows at once, and the field holds it, so that
    // the next tap turns the switch from what the page shows.
    const bool On = FButtonState == bsOn;
    S.append("\r");
    // The guard opens a block for the element it finds, and the text appended after it supplies
    // the closing brace. The inner test covers a control without a switch box.
    AppendElementGuard(S, "sw", true, HTMLName(), "");
    S.append("  var box = sw.getElementsByClassName(\"switch\")[0];\r  if (box) box.className = ");
    S.append(On ? "\"switch checked\";\r}\r" : "\"switch unchecked\";\r}\r");
    AppendElementGuard(S, "swv", true, HTMLName(), "_INPUT");
    S.append(On ? "  swv.value = \"true\";\r}\r" : "  swv.value = \"false\";\r}\r");
  });
}

void TPEXIPhoneOnOffButton::IWPaint() {
  TCanvas& C = Canvas();
  const bool On = Enabled();
  const bool Checked = FButtonState == bsOn;
  const TPEXIPhoneOnOffButton& Self = *this;
  const TIWFont& F = !On ? Self.DisabledFont() : Checked ? Self.OnFont() : Self.OffFont();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();

  // The designer shows a word even when a caption is left empty.
  std::string Text;
  // One empty caption replaces both: with "Yes" for on and nothing for off, a checked switch is
  // painted as "ON", not "Yes".
  if (!FOnCaption.empty() && !FOffCaption.empty())
    Text = Checked ? FOnCaption : FOffCaption;
  else
    Text = Checked ? "ON" : "OFF";

  const TRect R = Rect(0, 0, Width(), Height());
  const TIPhoneOnOffButtonAppearance& A = Self.Appearance();
  // The disabled colors win over the state, while the word drawn still tells on from off.
  if (!On)
    DrawGradient(C, A.DisabledBGColor(), A.DisabledBGColorTo(), 80, R, false);
  else if (Checked)
    DrawGradient(C, A.OnBGColor(), A.OnBGColorTo(), 80, R, false);
  else
    DrawGradient(C, A.OffBGColor(), A.OffBGColorTo(), 80, R, false);

  // A clear brush lets the gradient show behind the letters. The text is then centered by halves:
  // at width 70, a 24 pixel wide word starts at 35 - 12 = 23.
  C.Brush().Style = TBrushStyle::bsClear;
  C.TextOut(Width() / 2 - C.TextWidth(Text) / 2, Height() / 2 - C.TextHeight(Text) / 2, Text);
}

}  // namespace tapkit
