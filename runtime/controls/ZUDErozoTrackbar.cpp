/*
 * Renders a touch slider and converts between its two units: FThumbPosition is a value, while the
 * page's hidden field holds the thumb's left offset in pixels. PositionToPixels turns the value
 * into the offset that RenderHTML and RenderAsync write out, and SetValue turns a posted offset
 * back. RenderHTML also emits the styles, the markup and the client functions for start, move and
 * end of a drag, which run the developer's script lines before the event calls. HasScale guards
 * each conversion between the units, on the server and in the emitted script.
 */
#include "controls/ZUDErozoTrackbar.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"
#include "web/Tags.h"

namespace tapkit {

const std::vector<std::string>& TIPhoneTrackbarValuePositionNames() {
  static const std::vector<std::string> Names{"vpTopLeft",    "vpTopCenter",    "vpTopRight",
                                              "vpBottomLeft", "vpBottomCenter", "vpBottomRight"};
  return Names;
}

const TClass& TIPhoneTrackbarScriptEvents::StaticClass() {
  using T = TIPhoneTrackbarScriptEvents;
  static const TClass C("TIPhoneTrackbarScriptEvents", &TPersistent::StaticClass(),
                        TPropList<T>()
                            .Object<TStringList>("Drag", &T::Drag)
                            .Object<TStringList>("EndDrag", &T::EndDrag)
                            .Object<TStringList>("StartDrag", &T::StartDrag));
  return C;
}

namespace {

// The thumb is 20 pixels wide with a 1 pixel border on each side.
constexpr int kThumbExtent = 22;

// The drag script.
const TLibraryScript gTrackbarScript("IW_JS_QVOTRACKBAR", "/js/QVOTRACKBAR.js");

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneTrackbar::StaticClass()), true);

// Depends on the enum's order: the top positions have to be declared ahead of the bottom ones.
bool IsTop(TIPhoneTrackbarValuePosition P) { return P <= vpTopRight; }
bool IsCentre(TIPhoneTrackbarValuePosition P) { return P == vpTopCenter || P == vpBottomCenter; }
bool IsRight(TIPhoneTrackbarValuePosition P) { return P == vpTopRight || P == vpBottomRight; }

// Rounds ties to even, saturating at the ends of int.
int RoundToInt(double Value) {
  // Clamping comes before the cast because converting a double outside int's range is undefined. A
  // posted offset is read as 64 bits and divided by a scale that may be far below 1, so such
  // quotients can occur; 1e12 becomes 2147483647.
  constexpr double Low = std::numeric_limits<int>::min(), High = std::numeric_limits<int>::max();
  return static_cast<int>(Round(std::clamp(Value, Low, High)));
}

// Writes a selector and the opening brace; the caller appends the declarations and the closing
// brace. After may view a temporary string, as in the thumb rules, because it is copied before the
// call ends.
void AppendRuleHead(std::string& Out, std::string_view Before, std::string_view H, std::string_view After) {
  Out.append(Before);
  Out.append(H);
  Out.append(After);
  Out.append(" {\r");
}

// "-webkit-gradient(linear, left top ,left bottom, from(a), color-stop(.5, b), color-stop(.95, c), to(d))"
void AppendTrackGradient(std::string& Out, TIWColor A, TIWColor B, TIWColor C, TIWColor D) {
  AppendColorLine(Out, "-webkit-gradient(linear, left top ,left bottom, from(", A, "), color-stop(.5, ");
  AppendColorToRGBString(Out, B);
  Out.append("), color-stop(.95, ");
  AppendColorToRGBString(Out, C);
  Out.append("), to(");
  AppendColorToRGBString(Out, D);
  Out.append("))");
}

// Script lines of one client event: the list's text, then a line break.
void AppendLines(std::string& Out, const TStrings& Lines) {
  Out.append(Lines.Text());
  Out.push_back('\r');
}

}  // namespace

// The two limits are assigned first because SetThumbPosition compares its argument with them.
TPEXIPhoneTrackbar::TPEXIPhoneTrackbar(TComponent* AOwner) : TIWControl(AOwner) {
  FMinimumValue = 0;
  FMaximumValue = 100;
  SetShowValue(false);
  SetThumbPosition(0);
  SetValueFormat("");
  SetValuePosition(vpTopLeft);
  SetWidth(200);
  SetHeight(22);
}

TPEXIPhoneTrackbar::~TPEXIPhoneTrackbar() = default;

const TClass& TPEXIPhoneTrackbar::StaticClass() {
  using T = TPEXIPhoneTrackbar;
  // The defaults of the trackbar's own properties repeat the constructor's values, so a change to
  // one has to be made in the other.
  static const TClass C(
      "TPEXIPhoneTrackbar", &TIWControl::StaticClass(),
      TPropList<T>()
          .Object<TIPhoneTrackbarAppearance>("Appearance", &T::Appearance)
          .Boolean("Enabled", &TIWBaseControl::Enabled, &TIWBaseControl::SetEnabled, true)
          .Integer("MinimumValue", &T::MinimumValue, &T::SetMinimumValue, 0)
          .Integer("MaximumValue", &T::MaximumValue, &T::SetMaximumValue, 100)
          .Object<TIPhoneTrackbarScriptEvents>("ScriptEvents", &T::ScriptEvents)
          .Boolean("ShowValue", &T::ShowValue, &T::SetShowValue, false)
          .Integer("ThumbPosition", &T::ThumbPosition, &T::SetThumbPosition, 0)
          .String("ValueFormat", &T::ValueFormat, &T::SetValueFormat, std::string())
          .Enum("ValuePosition", &T::ValuePosition, &T::SetValuePosition, TIPhoneTrackbarValuePositionNames(),
                vpTopLeft),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneTrackbar(O); });
  return C;
}

void TPEXIPhoneTrackbar::SetShowValue(bool Value) { Change(FShowValue, Value); }
void TPEXIPhoneTrackbar::SetValueFormat(const std::string& Value) { Change(FValueFormat, Value); }
void TPEXIPhoneTrackbar::SetValuePosition(TIPhoneTrackbarValuePosition Value) { Change(FValuePosition, Value); }

void TPEXIPhoneTrackbar::SetThumbPosition(int Value) {
  if (Value < FMinimumValue)
    Value = 0;
  else if (Value > FMaximumValue)
    Value = FMaximumValue;
  Change(FThumbPosition, Value);
}

// Rules out a zero or negative scale before anything divides by it. At a width of 22 or less the
// thumb has no room to travel.
bool TPEXIPhoneTrackbar::HasScale() const { return Width() > kThumbExtent && FMaximumValue > 0; }

int TPEXIPhoneTrackbar::PositionToPixels(int Position) const {
  if (!HasScale()) return 0;
  // The default width of 200 leaves 178 pixels of travel for a maximum of 100, or 1.78 pixels per
  // unit, so position 50 gives 89. The cast prevents integer division, which would give 1 per
  // unit. When a unit is narrower than a pixel, neighbouring values share an offset: with a
  // maximum of 1000, 503 gives 90, which SetValue reads as 506.
  return RoundToInt(static_cast<double>(Width() - kThumbExtent) / FMaximumValue * Position);
}

std::string TPEXIPhoneTrackbar::LabelText() const {
  const std::string Number = IntToStr(FThumbPosition);
  if (FValueFormat.empty()) return Number;
  std::string Text;
  Text.reserve(FValueFormat.size() + 8);
  for (size_t I = 0; I < FValueFormat.size(); ++I) {
    // Setting bit 0x20 folds the letter's case, so %D counts as well as %d, and each occurrence is
    // replaced. Other text, a final percent sign included, is copied as it is: with position 5,
    // "%%d" gives "%5".
    if (FValueFormat[I] == '%' && I + 1 < FValueFormat.size() && (FValueFormat[I + 1] | 0x20) == 'd') {
      Text.append(Number);
      ++I;
    } else {
      Text.push_back(FValueFormat[I]);
    }
  }
  return Text;
}

void TPEXIPhoneTrackbar::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  // The posted text is a pixel offset, not a position. Empty text, text that is no number, or a
  // trackbar without a scale leaves the position as it was.
  if (AValue.empty() || !HasScale()) return;
  int64_t Pixels;
  if (!TryStrToInt64(AValue, Pixels)) return;
  const double Scale = static_cast<double>(Width() - kThumbExtent) / FMaximumValue;
  // The inverse of PositionToPixels: at 1.78 pixels per unit, "89" gives 50. An offset beyond the
  // track, such as "500", comes out as 281 and SetThumbPosition cuts it to the maximum of 100.
  SetThumbPosition(RoundToInt(static_cast<double>(Pixels) / Scale));
}

void TPEXIPhoneTrackbar::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  // RenderHTML wires a full post for the end of a drag only, so a submit of this control means
  // just that event.
  if (OnEndDrag) OnEndDrag(this);
}

void TPEXIPhoneTrackbar::DoOnAsyncDrag(TStringList& EventParams) {
  // The test is repeated here although RenderHTML wires the event only when a handler is set: the
  // handler can be cleared between the rendering and the callback.
  if (OnAsyncDrag) OnAsyncDrag(this, EventParams);
}

void TPEXIPhoneTrackbar::DoOnAsyncEndDrag(TStringList& EventParams) {
  if (OnAsyncEndDrag) OnAsyncEndDrag(this, EventParams);
}

void TPEXIPhoneTrackbar::DoOnAsyncStartDrag(TStringList& EventParams) {
  if (OnAsyncStartDrag) OnAsyncStartDrag(this, EventParams);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneTrackbar::RenderHTML(TIWCompContext& AContext) {
  gTrackbarScript.Require(AContext);
  const std::string& H = HTMLName();
  const int Px = PositionToPixels(FThumbPosition);
  // The scripts here and in RenderAsync look the hidden field up by this name, so the suffix has
  // to stay the same in both.
  const std::string Field = H + "_INPUT";

  const auto Snippets = [&](bool HasServer, bool HasAsync, std::string_view EventName, std::string_view Method,
                            TIWApplication::TCallBack CallBack) {
    TClickEvent E;
    E.HasServer = HasServer;
    E.HasAsync = HasAsync;
    E.EventName = EventName;
    E.Method = Method;
    return WireClickEvent(AContext, *this, E, std::move(CallBack));
  };
  // Moves and starts have no server variant, so a full post can come from the end of a drag alone.
  // The method names are what the page calls back.
  const TClickSnippets Drag = Snippets(false, static_cast<bool>(OnAsyncDrag), "onDrag", "DoOnAsyncDrag",
                                       [this](TStringList& P) { DoOnAsyncDrag(P); });
  const TClickSnippets Start = Snippets(false, static_cast<bool>(OnAsyncStartDrag), "onStartDrag",
                                        "DoOnAsyncStartDrag", [this](TStringList& P) { DoOnAsyncStartDrag(P); });
  const TClickSnippets End = Snippets(static_cast<bool>(OnEndDrag), static_cast<bool>(OnAsyncEndDrag), "onEndDrag",
                                      "DoOnAsyncEndDrag", [this](TStringList& P) { DoOnAsyncEndDrag(P); });

  const TIPhoneTrackbarAppearance& A = FAppearance.Read();
  const std::string Label = FShowValue ? LabelText() : std::string();
  std::string Out;
  // The format's length counts twice because the text appears in the label and again in the
  // script.
  Out.reserve(6144 + 2 * FValueFormat.size());

  Out.append("<style>\r.");
  Out.append(H);
  Out.append(", #");
  Out.append(H);
  Out.append(" {\r -webkit-tap-highlight-color: transparent;\r outline: none;\r}\r");

  AppendRuleHead(Out, ".", H, "slider");
  Out.append(" -webkit-tap-highlight-color: transparent;\r display: inline-block;\r -webkit-box-sizing: border-box;\r");
  AppendColorLine(Out, " -webkit-box-shadow: 1px 1px 1px ", A.BorderColor());
  Out.append(" height: 9px;\r width: ");
  Out.append(IntToStr(Width()));
  Out.append("px;\r padding: 1px;\r -webkit-border-radius: 4px;\r background-image: ");
  // The fill comes first in the list because the first background layer is painted on top. It does
  // not repeat, so its width, set in the id rule further down, shows how far the thumb has moved
  // over the full-width track layer.
  AppendTrackGradient(Out, A.FillBGColor(), A.FillBGColorTo(), A.FillBGMirrorColor(), A.FillBGMirrorColorTo());
  Out.append(", ");
  AppendTrackGradient(Out, A.BGColor(), A.BGColorTo(), A.BGColorTo(), A.BGColor());
  Out.append(";\r background-repeat: no-repeat, repeat-x;\r}\r");

  AppendRuleHead(Out, ".", H, "thumb");
  Out.append(" position:relative;\r -webkit-box-shadow: 1px 1px 1px #9F9F9F;\r height:20px;\r width:20px;\r"
             " left: 0px;\r top: -6px;\r -webkit-border-radius: 10px;\r");
  AppendColorLine(Out, " border: 1px solid ", A.ThumbBorderColor());
  Out.append(" background-image: ");
  AppendBarGradient(Out, A.ThumbBGColor(), A.ThumbBGColorTo());
  Out.append(";\r cursor: move;\r -webkit-tap-highlight-color: transparent;\r}\r");

  // The id in this selector outranks the class rule above, so this offset replaces its left: 0px.
  // The rule for the fill's width is two pixels more than the offset, for example 91 for 89;
  // RenderAsync has to add the same two.
  AppendRuleHead(Out, "#", H, "Slider ." + H + "thumb");
  Out.append(" left: ");
  Out.append(IntToStr(Px));
  Out.append("px;\r}\r");
  AppendRuleHead(Out, "#", H, "Slider");
  Out.append(" -webkit-background-size: ");
  Out.append(IntToStr(Px + 2));
  Out.append("px 9px, 100% 9px;\r}\r");

  AppendRuleHead(Out, ".", H, "thumb:hover, ." + H + "thumb.hover");
  Out.append(" background-image: ");
  AppendBarGradient(Out, A.ThumbHotBGColor(), A.ThumbHotBGColorTo());
  Out.append(";\r}\r");

  if (FShowValue) {
    AppendRuleHead(Out, "#", H, "Value");
    Out.append(" width: 100%;\r");
    Out.append(IsTop(FValuePosition) ? " padding-bottom: 5px;\r" : " padding-top: 10px;\r");
    if (IsCentre(FValuePosition)) Out.append(" text-align: center;\r");
    if (IsRight(FValuePosition)) Out.append(" text-align: right;\r");
    Out.append("}\r");
  }
  Out.append("</style>\r");

  // Called either before or after the slider's markup, depending on the position, so the label's
  // id occurs once.
  const auto AppendLabel = [&] {
    Out.append("<div id=\"");
    Out.append(H);
    Out.append("Value\">");
    Out.append(Label);
    Out.append("</div>\r");
  };
  if (FShowValue && IsTop(FValuePosition)) AppendLabel();
  Out.append(" <div id=\"");
  Out.append(H);
  Out.append("Slider\" class=\"");
  Out.append(H);
  Out.append("slider\" CODE=\"IWTRACKBAR\">\r    <div id=\"");
  Out.append(H);
  Out.append("Thumb\" class=\"");
  Out.append(H);
  Out.append("thumb\" CODE=\"IWTRACKBAR\" ontouchmove=\"");
  Out.append(H);
  Out.append("Drag(this,event);\" ontouchstart=\"");
  Out.append(H);
  // The drag is the thumb's own: a touch scroll area around the trackbar
  // (a list, a scroll region) would otherwise scroll with the finger.
  Out.append("StartDrag();event.stopPropagation();\" ontouchend=\"");
  Out.append(H);
  // A touch the phone takes over (a call, a system gesture) ends the drag too.
  Out.append("EndDrag();\" ontouchcancel=\"");
  Out.append(H);
  Out.append("EndDrag();\"></div>\r </div>\r");
  if (FShowValue && !IsTop(FValuePosition)) AppendLabel();

  // The descriptor's Width is never below 0, so that the page's clamp of
  // the thumb does not run backwards on a track of no length.
  Out.append("<script>\rfunction ");
  Out.append(H);
  Out.append("Obj(){\r  this.ID = \"");
  Out.append(H);
  Out.append("\";\r  this.Width = ");
  Out.append(IntToStr(std::max(Width() - kThumbExtent, 0)));
  Out.append(";\r  this.ThumbPosition = ");
  Out.append(IntToStr(FThumbPosition));
  Out.append(";\r}\r");
  // The variable takes over the name of its constructor function, so after this statement the name
  // stands for the descriptor object and can no longer be used to create another.
  Out.append(H);
  Out.append("Obj = new ");
  Out.append(H);
  Out.append("Obj();\rdocument.trackbarObj = ");
  Out.append(H);
  Out.append("Obj;\r");

  // The field keeps its pixel offset; only the returned number is a position. The page's position
  // variable is declared without var and is therefore global.
  Out.append("function ");
  Out.append(H);
  Out.append("GetPosition(){\r  position = Number(FindElem(\"");
  Out.append(Field);
  Out.append("\").value);\r  FindElem(\"");
  Out.append(Field);
  Out.append("\").value = \"\";\r  FindElem(\"");
  Out.append(Field);
  Out.append("\").value = position;\r");
  if (HasScale()) {
    // The scale goes out as a quotient of two integers, for example 178 / 100, so no decimal
    // number has to be formatted and the page loses no precision.
    Out.append("  var startvalue = ");
    Out.append(IntToStr(Width() - kThumbExtent));
    Out.append(" / ");
    Out.append(IntToStr(FMaximumValue));
    Out.append(";\r  position = Math.round(position / startvalue);\r");
  } else {
    // No scale to read a position from: the server's stays.
    Out.append("  position = ");
    Out.append(IntToStr(FThumbPosition));
    Out.append(";\r");
  }
  if (FShowValue) {
    if (FValueFormat.empty()) {
      Out.append("var format = position;");
    } else {
      Out.append("var format = \"");
      // Escaped because the format stands inside a quoted script string, which a quote or
      // backslash in it would otherwise break.
      AppendJSStringEscape(Out, FValueFormat);
      Out.append("\";\rformat = format.replace(/%d/g,position);");
    }
    Out.append("\r  var vel = document.getElementById(\"");
    Out.append(H);
    Out.append("Value\");\r  if (vel) vel.innerHTML = format;\r");
  }
  Out.append("  return position;\r}\r");

  Out.append("function ");
  Out.append(H);
  Out.append("Drag(ctrl,event){\r");
  // This text is emitted for moves alone, so a touch that never moves runs StartDrag and EndDrag
  // without it. GetPosition follows the two slider calls so that position reflects the current
  // move. The developer's lines come next and can read position; a return among them also skips
  // the async call.
  AppendChangedControl(Out, H);
  Out.append("  ctrl.setupSliderTouch(event);\r  ctrl.updateSliderTouch();\r  position = ");
  Out.append(H);
  Out.append("GetPosition();\r");
  AppendLines(Out, FScriptEvents.Read().Drag());
  Out.append(Drag.Async);
  Out.append("\r}\rfunction ");
  Out.append(H);
  // All trackbars of a page share document.trackbarObj, and the last one rendered leaves its own
  // descriptor there. Each start of a drag therefore puts the touched trackbar's descriptor back.
  Out.append("StartDrag(){\rdocument.trackbarObj = ");
  Out.append(H);
  Out.append("Obj;\r  position = ");
  Out.append(H);
  Out.append("GetPosition();\r");
  AppendLines(Out, FScriptEvents.Read().StartDrag());
  Out.append(Start.Async);
  Out.append("\r}\rfunction ");
  Out.append(H);
  Out.append("EndDrag(){\r  position = ");
  Out.append(H);
  Out.append("GetPosition();\r");
  AppendLines(Out, FScriptEvents.Read().EndDrag());
  // The async call goes ahead of the full post because a post replaces the page.
  Out.append(End.Async);
  Out.push_back('\r');
  Out.append(End.Server);
  Out.append("\r}\r</script>\r");

  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->AddStringParam("CODE", "IWTRACKBAR");
  Tag->Contents().AddText(std::move(Out));
  // The field starts with the offset, the unit SetValue expects, so a post without a drag
  // describes the thumb where it already is. Starting it with the position, say 50, would be read
  // back as 28 on the default track.
  const std::string Value = IntToStr(Px);
  AddHiddenField(*Tag, H, &Value);
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneTrackbar::RenderAsync(TIWCompContext& AContext) {
  return RenderUpdateTag(AContext, *this, "TPEXIPHONETRACKBAR", [this](std::string& S) {
    const std::string& H = HTMLName();
    const int Px = PositionToPixels(FThumbPosition);
    S.append("var el = document.getElementById(\"");
    S.append(H);
    S.append("Thumb\");\rif (el)\r  el.style.left = \"");
    S.append(IntToStr(Px));
    S.append("px\";\rvar sel = document.getElementById(\"");
    S.append(H);
    // An inline style outranks the id rule of RenderHTML, and a declaration added at the end wins
    // over those of earlier updates.
    S.append("Slider\");\rif (sel)\r  sel.style.cssText += \"-webkit-background-size:\" + ");
    S.append(IntToStr(Px + 2));
    S.append(" + \"px 9px, 100% 9px\";\rvar vel = document.getElementById(\"");
    S.append(H);
    S.append("Value\");\rif (vel)\r  vel.innerHTML = \"");
    // The label exists only if the page was rendered with ShowValue on, hence the test on vel. If
    // ShowValue was switched off since then, the label is emptied but stays in the page.
    if (FShowValue) AppendJSStringEscape(S, LabelText());
    // The field follows the thumb, or the next touch would post the old
    // offset and take the server's new position back.
    S.append("\";\rvar fel = FindElem(\"");
    S.append(H);
    S.append("_INPUT\");\rif (fel)\r  fel.value = \"");
    S.append(IntToStr(Px));
    S.append("\";\r");
  });
}

void TPEXIPhoneTrackbar::IWPaint() {
  TCanvas& C = Canvas();
  const int W = Width(), H = Height();
  // The preview spans the whole width, without room for the thumb.
  const int X = FMaximumValue > 0 ? RoundToInt(static_cast<double>(W) / FMaximumValue * FThumbPosition) : 0;
  const std::string Label = FShowValue ? LabelText() : std::string();
  const TIPhoneTrackbarAppearance& A = FAppearance.Read();
  // The track is drawn over the whole area first and the two fill halves on top. Both halves use H
  // / 2 as their common edge, so an odd height leaves no gap: 23 splits into 0 to 11 and 11 to 23.
  DrawGradient(C, A.BGColor(), A.BGColorTo(), 80, Rect(0, 0, W, H), false);
  DrawGradient(C, A.FillBGColor(), A.FillBGColorTo(), 80, Rect(0, 0, X, H / 2), false);
  DrawGradient(C, A.FillBGMirrorColor(), A.FillBGMirrorColorTo(), 80, Rect(0, H / 2, X, H), false);
  C.Brush().Style = TBrushStyle::bsClear;
  int Left = 0;
  if (IsCentre(FValuePosition))
    Left = W / 2 - C.TextWidth(Label) / 2;
  else if (IsRight(FValuePosition))
    Left = W - C.TextWidth(Label);
  // The label is centred vertically for top and bottom positions alike; only its horizontal place
  // follows ValuePosition. With ShowValue off the text is empty and nothing is drawn.
  C.TextOut(Left, H / 2 - C.TextHeight(Label) / 2, Label);
}

}  // namespace tapkit
