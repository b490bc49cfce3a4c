/*
 * Draws a one-line text field with a small button at its right end, which clears the field, shows
 * an icon or image, and can raise events on the server. The visible box is a SPAN named HTMLName +
 * "DIV"; the transparent input inside it carries HTMLName itself, so colors and position go to the
 * wrapper and the value to the input. RenderHTML writes a set of page functions next to these
 * elements and has the page's init code call two of them, to paint the icon and to set the
 * button's first visibility. RenderAsync then updates the same elements by id, so both methods
 * must agree on the names.
 */
#include "controls/ZUDErozoEdit.h"

#include <initializer_list>
#include <utility>

#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"
#include "web/Tags.h"

namespace tapkit {

const std::vector<std::string>& TPEXEditButtonTypeNames() {
  static const std::vector<std::string> Names{"ebtBookmark", "ebtCustom", "ebtDelete", "ebtRefresh", "ebtSubmit"};
  return Names;
}

const std::vector<std::string>& TPEXKeyboardTypeNames() {
  static const std::vector<std::string> Names{"ktDefault", "ktEmail", "ktPhone", "ktNumeric", "ktURL"};
  return Names;
}

namespace {

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneEdit::StaticClass()), true);

// Indexed directly by FKeyboardType, so the entries must keep the order of the enumeration. The
// numeric entry remains a text field: its digits-only pattern is what makes the phone's browser
// offer the number pad.
constexpr std::string_view kInputTypes[] = {
    " type=\"text\"", " type=\"email\"", " type=\"tel\"", " type=\"text\" pattern=\"[0-9]*\"", " type=\"url\"",
};

// The canvas commands of one icon, each a line of the Render function.
class TIconScript {
 public:
  // Holds a reference to the caller's string and appends to it at once, so the order of the
  // chained calls is the order in which the canvas runs them. The string must outlive this object.
  explicit TIconScript(std::string& Out) : FOut(Out) {}

  // Line("stroke()") gives "  c.stroke();". The name c is the drawing context that RenderHTML
  // declares at the start of the page's Render function.
  TIconScript& Line(std::string_view Code) {
    FOut.append("  c.");
    FOut.append(Code);
    FOut.append(";\r");
    return *this;
  }
  // Puts the value in quotes without escaping it, which is enough for the literals and rgb texts
  // passed here.
  TIconScript& Text(std::string_view Property, std::string_view Value) {
    FOut.append("  c.");
    FOut.append(Property);
    FOut.append(" = \"");
    FOut.append(Value);
    FOut.append("\";\r");
    return *this;
  }
  TIconScript& LineWidth(int Width) {
    FOut.append("  c.lineWidth = ");
    FOut.append(IntToStr(Width));
    FOut.append(";\r");
    return *this;
  }
  // beginPath, moveTo the first point, lineTo the others.
  TIconScript& Path(std::initializer_list<std::pair<std::string_view, std::string_view>> Points) {
    // {{"2", "8"}, {"13", "8"}} becomes moveTo(2,8) and lineTo(13,8). Beginning a new path drops
    // the previous one, so each shape must be stroked or filled before the next Path call. The
    // path is left open; callers that want it closed add closePath.
    Line("beginPath()");
    bool First = true;
    for (const auto& [X, Y] : Points) {
      FOut.append(First ? "  c.moveTo(" : "  c.lineTo(");
      FOut.append(X);
      FOut.push_back(',');
      FOut.append(Y);
      FOut.append(");\r");
      First = false;
    }
    return *this;
  }

 private:
  std::string& FOut;
};

// Coordinates are pixels on the 20 by 20 canvas that RenderHTML writes. Styles stay in force on
// the context until they are set again, so each shape's colors have to come before its stroke and
// fill.
void AppendIcon(std::string& Out, TPEXEditButtonType Type, const std::string& Color, const std::string& Background) {
  TIconScript C(Out);
  switch (Type) {
    case ebtBookmark:
      // With a transparent fill the later fill() adds nothing visible, and the star is an outline
      // only.
      C.Text("fillStyle", "transparent").Text("strokeStyle", Color).LineWidth(2).Text("lineJoin", "round");
      C.Path({{"1", "7"}, {"6", "7"}, {"8", "2"}, {"10", "7"}, {"14", "7"}, {"11", "11"}, {"13", "15"},
              {"8", "13"}, {"3", "15"}, {"5", "11"}});
      C.Line("closePath()").Line("stroke()").Line("fill()");
      break;
    case ebtSubmit:
      C.Text("fillStyle", "transparent").Text("strokeStyle", Color).LineWidth(2).Text("lineJoin", "miter");
      C.Path({{"2", "8"}, {"13", "8"}}).Line("closePath()").Line("stroke()");
      C.Path({{"9", "4"}, {"13", "8"}, {"9", "12"}}).Line("stroke()").Line("fill()");
      break;
    case ebtRefresh:
      C.Text("fillStyle", "transparent").Text("strokeStyle", Color).LineWidth(2);
      // The arc runs clockwise from 0 to 4.85 radians, about 278 degrees, and leaves a gap at the
      // upper right. It ends near (8.7, 5), where the left edge of the arrow head below begins.
      C.Line("beginPath()").Line("arc(8,10,5,0,4.85,false)").Line("stroke()").Line("fill()");
      C.Text("fillStyle", Color).Text("strokeStyle", Color).LineWidth(1).Text("lineJoin", "miter");
      C.Path({{"9", "2.5"}, {"13", "4.5"}, {"9", "7.5"}}).Line("closePath()").Line("stroke()").Line("fill()");
      break;
    case ebtDelete:
      C.Text("fillStyle", Color).Text("strokeStyle", Color).LineWidth(1);
      C.Line("beginPath()").Line("arc(8,8,8,0,Math.PI*2,true)").Line("closePath()").Line("stroke()").Line("fill()");
      // The cross is drawn over the disc in the field's background color, so it looks cut out. The
      // disc has to be painted first.
      C.Text("fillStyle", Background).Text("strokeStyle", Background).LineWidth(2);
      C.Path({{"4", "4"}, {"12", "12"}}).Line("stroke()");
      C.Path({{"12", "4"}, {"4", "12"}}).Line("stroke()");
      break;
    case ebtCustom:
      break;
  }
}

// The style statement as a line of a handler.
void AppendStyleLine(std::string& Out, std::string_view Id, std::string_view Property, std::string_view Value) {
  Out.append("  ");
  AppendStyleStatement(Out, Id, Property, Value);
  Out.push_back('\r');
}

}  // namespace

// These values repeat the defaults published in StaticClass; change both places together.
TPEXIPhoneEdit::TPEXIPhoneEdit(TComponent* AOwner) : TIWCustomEdit(AOwner) {
  FAutoComplete = true;
  FAutoCorrect = true;
  FAutoCaptitalize = true;
  SetBGColor(clWhite);
  SetButtonColor(0xBABABA);
  SetBorderColor(0x4C4C4C);
  SetButtonImageURL("");
  SetButtonType(ebtDelete);
  SetKeyboardType(ktDefault);
  SetRounded(true);
}

TPEXIPhoneEdit::~TPEXIPhoneEdit() = default;

const TClass& TPEXIPhoneEdit::StaticClass() {
  using T = TPEXIPhoneEdit;
  static const TClass C(
      "TPEXIPhoneEdit", &TIWCustomEdit::StaticClass(),
      TPropList<T>()
          .Boolean("AutoComplete", &T::AutoComplete, &T::SetAutoComplete, true)
          .Boolean("AutoCorrect", &T::AutoCorrect, &T::SetAutoCorrect, true)
          .Boolean("AutoCaptitalize", &T::AutoCaptitalize, &T::SetAutoCaptitalize, true)
          .Color("BorderColor", &T::BorderColor, &T::SetBorderColor, 0x4C4C4C)
          .Object<TStringList>("ButtonClick", &T::ButtonClick)
          .Color("ButtonColor", &T::ButtonColor, &T::SetButtonColor, 0xBABABA)
          .String("ButtonImageURL", &T::ButtonImageURL, &T::SetButtonImageURL, std::string())
          .Enum("ButtonType", &T::ButtonType, &T::SetButtonType, TPEXEditButtonTypeNames(), ebtDelete)
          .Enum("KeyboardType", &T::KeyboardType, &T::SetKeyboardType, TPEXKeyboardTypeNames(), ktDefault)
          .Boolean("PasswordPrompt", &TIWCustomEdit::PasswordPrompt, &TIWCustomEdit::SetPasswordPrompt, false)
          .Boolean("Rounded", &T::Rounded, &T::SetRounded, true)
          .String("Text", &TIWCustomEdit::Text, &TIWCustomEdit::SetText, std::string()),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneEdit(O); });
  return C;
}

void TPEXIPhoneEdit::SetKeyboardType(TPEXKeyboardType Value) { Change(FKeyboardType, Value); }
void TPEXIPhoneEdit::SetButtonType(TPEXEditButtonType Value) { Change(FButtonType, Value); }
void TPEXIPhoneEdit::SetButtonImageURL(const std::string& Value) { Change(FButtonImageURL, Value); }
void TPEXIPhoneEdit::SetBorderColor(TIWColor Value) { Change(FBorderColor, Value); }
void TPEXIPhoneEdit::SetRounded(bool Value) { Change(FRounded, Value); }
void TPEXIPhoneEdit::SetButtonColor(TIWColor Value) { Change(FButtonColor, Value); }

void TPEXIPhoneEdit::DoOnAsyncButtonClick(TStringList& EventParams) {
  if (OnAsyncButtonClick) OnAsyncButtonClick(this, EventParams);
}

// The inherited Submit runs before the event, so the handler sees whatever it has done to the
// control.
void TPEXIPhoneEdit::Submit(const std::string& AValue) {
  TIWCustomEdit::Submit(AValue);
  if (OnButtonClick) OnButtonClick(this);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneEdit::RenderHTML(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const bool Custom = FButtonType == ebtCustom;
  const bool Delete = FButtonType == ebtDelete;

  TClickEvent Click;
  Click.HasServer = static_cast<bool>(OnButtonClick);
  Click.HasAsync = static_cast<bool>(OnAsyncButtonClick);
  Click.Method = "DoOnAsyncButtonClick";
  const TClickSnippets Snippets = WireClickEvent(
      AContext, *this, Click, [this](TStringList& EventParams) { DoOnAsyncButtonClick(EventParams); });

  // Runs when the page starts. Render paints the icon, and the Keyup call stands in for a first
  // keystroke, so that a field that starts empty hides its clear button. Both functions are
  // written for each button type, if need be with an empty body, because this code calls them
  // regardless.
  AContext.AddToInitProc("if (" + H + "IWCL) {" + H + "IWCL.HookEvent(\"focus\"," + H + "Focus);" + H +
                         "IWCL.HookEvent(\"blur\"," + H + "Blur);" + "}" + H + "Render();" + H + "Keyup('" + H +
                         "');");

  const std::string Wrapper = H + "DIV";
  const std::string CanvasId = H + "BtnCanvas";
  const std::string Background = ColorToRGBString(BGColor());
  // Without a focus color of its own the field keeps its background, rather
  // than turning transparent while it is being typed in.
  const std::string FocusBackground = FocusColor() == clNone ? Background : ColorToRGBString(FocusColor());

  const std::string Lines = FButtonClick.Text();
  std::string Out;
  Out.reserve(3072 + 2 * Text().size() + Lines.size());
  Out.append("<script type=\"text/javascript\"><!--\rfunction ");
  Out.append(H);
  // Both e and text are set before the developer's lines, which can use them; without var they are
  // globals of the page.
  Out.append("Click(edt){\r  e = document.getElementById(edt);\r  text = e.value;\r");
  if (!Lines.empty()) {
    Out.append(Lines);
    Out.push_back('\r');
  }
  // An assigned event replaces the built-in clearing: a delete button with a handler empties
  // nothing by itself. The developer's lines come first in either case, and a return in them skips
  // what follows.
  if (Click.HasServer || Click.HasAsync) {
    Out.append(Snippets.Async);
    Out.push_back('\r');
    Out.append(Snippets.Server);
    Out.push_back('\r');
  } else if (Delete) {
    Out.append("  b = document.getElementById(\"");
    Out.append(CanvasId);
    // Setting the value from script raises no key event, so the button has to hide itself here.
    // Returning the focus also leads to a later Blur, which lists the field as changed.
    Out.append("\");\r  e.value = \"\";\r  e.focus();\r  b.style.visibility = \"hidden\";\r");
  }
  Out.append("}\rfunction ");
  Out.append(H);
  Out.append("SetFocus(){\r  document.getElementById(\"");
  Out.append(H);
  Out.append("\").focus();\r}\rfunction ");
  Out.append(H);
  Out.append("Focus(){\r");
  AppendStyleLine(Out, Wrapper, "backgroundColor", FocusBackground);
  Out.append("}\rfunction ");
  Out.append(H);
  // Leaving the field lists it as changed whether or not its text differs. The containsName test
  // keeps a repeated blur from adding the name again.
  Out.append("Blur(){\r  if (!containsName('");
  Out.append(H);
  Out.append("')) {\r \t window.ChangedControls += '");
  Out.append(H);
  Out.append("' + ',';\r  }\r");
  AppendStyleLine(Out, Wrapper, "backgroundColor", Background);
  Out.append("}\rfunction ");
  Out.append(H);
  Out.append("Keyup(edt){\r");
  if (Delete) {
    Out.append("  var b = document.getElementById(\"");
    Out.append(CanvasId);
    // Shown is "" rather than "visible", so that a hidden container still hides it.
    Out.append("\");\r  if (b) b.style.visibility = (document.getElementById(edt).value == \"\") ? \"hidden\" : \"\";\r");
  }
  Out.append("}\rfunction ");
  Out.append(H);
  Out.append("Render(){\r");
  if (!Custom) {
    Out.append("  var cv = document.getElementById(\"");
    Out.append(CanvasId);
    // A browser without canvas support leaves the function here, before any command uses c.
    Out.append("\");\r  if (!cv || !cv.getContext) return;\r  var c = cv.getContext(\"2d\");\r  if (!c) return;\r");
    AppendIcon(Out, FButtonType, ColorToRGBString(FButtonColor), Background);
  }
  // Ends the HTML comment opened after the script tag. The slashes hide the arrow from the script
  // itself, and they need the line break before them to leave the closing brace alone.
  Out.append("}\r  // --></script>\r");

  Out.append("<input id=\"");
  Out.append(H);
  Out.append("\" name=\"");
  Out.append(H);
  Out.append("\" value=\"");
  AppendHTMLAttribute(Out, Text());
  Out.append("\" tabindex=\"");
  // Tab orders count from 0 but are written from 1, since a tabindex of 0 would place the field
  // after those with positive numbers.
  Out.append(IntToStr(get_RealTabOrder() + 1));
  Out.push_back('"');
  if (!FAutoComplete) Out.append(" autocomplete=\"off\"");
  if (!FAutoCaptitalize) Out.append(" autocapitalize=\"off\"");
  if (!FAutoCorrect) Out.append(" autocorrect=\"off\"");
  // The password type takes precedence, so a password field gets no special keyboard whatever
  // KeyboardType says.
  Out.append(PasswordPrompt() ? std::string_view(" type=\"password\"") : kInputTypes[FKeyboardType]);
  // A disabled control takes no typing either, as the framework's own edit.
  if (!get_Editable() || !Enabled()) Out.append(" disabled");
  if (ReadOnly()) Out.append(" readonly");
  // Zero means no limit and must write nothing: maxlength="0" would refuse any typing.
  if (MaxLength() > 0) {
    Out.append(" maxlength=\"");
    Out.append(IntToStr(MaxLength()));
    Out.push_back('"');
  }
  Out.append(" onfocus=\"");
  Out.append(H);
  Out.append("Focus()\" onblur=\"");
  Out.append(H);
  Out.append("Blur()\" onkeyup=\"");
  Out.append(H);
  Out.append("Keyup(this.id)\" style=\"font:inherit;-webkit-appearance: caret;-moz-appearance: caret;");
  if (Alignment() == taRightJustify)
    Out.append("text-align:right;");
  else if (Alignment() == taCenter)
    Out.append("text-align:center;");
  Out.append("float:left;border-style:hidden;width:");
  Out.append(IntToStr(Width() - 35));
  Out.append("px;height:100%;background-color:transparent;outline:none;\">");

  // A custom button without an image URL draws nothing at all, and the field then has no button to
  // click.
  if (Custom) {
    if (!FButtonImageURL.empty()) {
      Out.append("<img src=\"");
      Out.append(FButtonImageURL);
      Out.append("\" onclick=\"return ");
      Out.append(H);
      Out.append("Click('");
      Out.append(H);
      Out.append("')\" style=\"float:right;width:20px;height:20px;vertical-align:top;margin-top:1px;\">");
    }
  } else {
    Out.append("<canvas onclick=\"return ");
    Out.append(H);
    Out.append("Click('");
    Out.append(H);
    Out.append("')\" id=\"");
    // Keyup, Click, Render and RenderAsync look the canvas up by this id.
    Out.append(CanvasId);
    Out.append("\" width=\"20px\" height=\"20px\" style=\"float:right;margin-top:3px;vertical-align:middle;\">"
               "Your browser does not have support for Canvas</canvas>");
  }

  std::string Style = "outline:none;";
  if (FRounded) Style.append("-moz-border-radius: 8px;border-radius: 8px;-webkit-border-radius: 8px;");
  Style.append("border: 1px solid ");
  AppendColorToRGBString(Style, FBorderColor);
  Style.append(";padding-top: 0px;padding-bottom: 2px;padding-left: 2px;padding-right: 0px;");
  // Without a color no declaration is written, and what lies behind the wrapper shows through.
  if (BGColor() != clNone) {
    Style.append("background-color:");
    Style.append(Background);
    Style.push_back(';');
  }
  Style.append("text-align:left;");

  auto Tag = std::make_unique<TIWHTMLTag>("SPAN");
  Tag->AddStringParam("style", std::move(Style));
  // The id is set explicitly because HTMLName already belongs to the input, and an id may occur
  // only once in a page.
  Tag->AddStringParam("id", Wrapper);
  Tag->Contents().AddText(std::move(Out));
  return Tag;
}

std::unique_ptr<TIWXMLTag> TPEXIPhoneEdit::RenderAsync(TIWCompContext& AContext) {
  const std::string& H = HTMLName();
  const bool Shown = Visible();
  // The server knows what the field will hold: the clear button shows only
  // over some text, as the key handler has it.
  const bool ButtonShown = Shown && !(FButtonType == ebtDelete && Text().empty());
  auto Tag = RenderUpdateTag(AContext, *this, "TPEXIPHONEEdit", [&](std::string& S) {
    AppendElementGuard(S, "el", true, H, "");
    S.append("  el.value = \"");
    AppendJSStringEscape(S, Text());
    S.append("\";\r  el.style.width = \"");
    S.append(IntToStr(Width() - 34));
    // The field fills its wrapper, as on the full page: left to its natural
    // height it would leave the wrapper's lower part dead to taps.
    S.append("px\";\r  el.style.height = \"100%\";\r}\r");
    AppendGuardedVisibility(S, "del", H, "DIV", Shown);
    // A custom button has no canvas; the guard in this statement then skips it in the page.
    AppendGuardedVisibility(S, "cel", H, "BtnCanvas", ButtonShown);
  });
  // Nothing was rendered, so no position statements may be queued either.
  if (!Tag) return nullptr;
  try {
    // The position goes on the wrapper; the input stays in its corner,
    // whatever the common properties gave the element named HTMLName.
    TIWCallBackResponse& Response = TIWApplication::Current()->CallBackResponse();
    const auto Queue = [&](std::string_view Id, std::string_view Property, const std::string& Value) {
      // CDATA keeps characters such as < or & in a statement from being read as markup of the XML
      // answer.
      std::string Statement = "<![CDATA[";
      AppendStyleStatement(Statement, Id, Property, Value);
      Statement.append("]]>");
      Response.AddJavaScriptToExecute(Statement);
    };
    const std::string Wrapper = H + "DIV";
    Queue(Wrapper, "top", IntToStr(Top()) + "px");
    Queue(Wrapper, "left", IntToStr(Left()) + "px");
    Queue(H, "top", "0px");
    Queue(H, "left", "0px");
  } catch (...) {
    // Keeps to the rule of RenderUpdateTag: a failure gives no tag and no exception. Statements
    // already queued stay queued.
    return nullptr;
  }
  return Tag;
}

void TPEXIPhoneEdit::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = get_WebFont();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color() == clNone ? clBlack : F.Color();
  C.Font().Style = F.Style();
  // A clear brush is the starting point, so that with clNone the rectangle below draws only its
  // border.
  C.Brush().Style = TBrushStyle::bsClear;
  if (BGColor() != clNone) {
    // As on the old canvas, a brush color makes the brush solid.
    C.Brush().Color = BGColor();
    C.Brush().Style = TBrushStyle::bsSolid;
  }
  C.Pen().Color = FBorderColor;
  C.Pen().Width = 1;
  C.Rectangle(0, 0, Width(), Height());
  // A password is not shown in the designer either.
  std::string Shown = Text();
  if (PasswordPrompt()) {
    size_t Characters = 0;
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes, which have the form
    // 10xxxxxx. An é is C3 A9: C3 counts, A9 does not, and one asterisk results.
    for (unsigned char Byte : Text()) Characters += (Byte & 0xC0) != 0x80;
    Shown.assign(Characters, '*');
  }
  // Centered vertically only: at height 30 a 16 px text starts at 15 - 8 = 7. Alignment is not
  // shown in this preview.
  C.TextOut(3, Height() / 2 - C.TextHeight(Shown) / 2, Shown);
}

}  // namespace tapkit
