/*
 * Builds the markup, style and script text that the controls share, and answers a few questions
 * about containers and browsers. The Append functions write at the end of the caller's string;
 * some leave a rule or block open, or close one the caller began, so their order matters. For a
 * click, WireClickEvent registers the callback and returns the snippets, AppendClickScript puts
 * them into a function, and AppendClickAttribute calls that function. During an asynchronous
 * request, RenderUpdateTag makes the update tag and queues the statements its Build callback
 * appends.
 */
#include "base/ZUdErozoRender.h"

#include "rtl/SysUtils.h"
#include "web/Colors.h"

namespace tapkit {

// Closing lands inside a string literal that is still open, so it must bring the closing quote,
// any further arguments and the end of the call. With SubmitNextFile set, the SubmitClick
// statement becomes the else branch and runs only on pages without a SubmitNextFile function.
void AppendServerClick(std::string& Out, std::string_view HTMLName, std::string_view Closing,
                       bool SubmitNextFile) {
  if (SubmitNextFile) {
    Out.append(" if (typeof SubmitNextFile == \"function\") {\r SubmitNextFile('");
    Out.append(HTMLName);
    Out.append("','');return true;\r } else \r");
  }
  Out.append("  return SubmitClick(\"");
  Out.append(HTMLName);
  Out.append(Closing);
}

// IWCL is written without quotes, as a script expression, while the event and the target are
// string literals. Event name E, IWCL C, control BTN and method M give processAjaxEvent('E',
// C,'BTN.M',true, null, true);
void AppendAsyncClick(std::string& Out, std::string_view EventName, std::string_view IWCL,
                      std::string_view HTMLName, std::string_view Method) {
  Out.append("processAjaxEvent('");
  Out.append(EventName);
  Out.append("', ");
  Out.append(IWCL);
  Out.append(",'");
  Out.append(HTMLName);
  Out.push_back('.');
  Out.append(Method);
  Out.append("',true, null, true);");
}

// At most one snippet is filled: an asynchronous handler wins over a server handler, and with
// neither both stay empty, which the script builders accept.
TClickSnippets ClickSnippets(const TIWCustomControl& Control, const TClickEvent& Event) {
  TClickSnippets S;
  if (Event.HasAsync)
    AppendAsyncClick(S.Async, Event.EventName, Control.HTMLControlImplementation().GetIWCLName(),
                     Control.HTMLName(), Event.Method);
  else if (Event.HasServer)
    AppendServerClick(S.Server, Control.HTMLName(), Event.Closing, Event.SubmitNextFile);
  return S;
}

TClickSnippets WireClickEvent(TIWCompContext& AContext, TIWCustomControl& Control, const TClickEvent& Event,
                              TIWApplication::TCallBack Method) {
  // Registered under the same Event.Method that ClickSnippets writes after the control's name, so
  // that the page's call and the registration agree. This happens for server clicks too, not just
  // asynchronous ones.
  RegisterControlCallBack(AContext, Control, Event.Method, std::move(Method));
  return ClickSnippets(Control, Event);
}

void RegisterControlCallBack(TIWCompContext& AContext, TIWCustomControl& Control, std::string_view MethodName,
                             TIWApplication::TCallBack Method) {
  // Without an application there is nothing to register with, and Method is dropped.
  if (TIWApplication* App = AContext.GetWebApplication()) App->RegisterCallBack(Control, MethodName, std::move(Method));
}

// The name goes into window.ChangedControls with a trailing comma as separator, and only when the
// page's containsName does not find it.
void AppendChangedControl(std::string& Out, std::string_view HTMLName) {
  Out.append("  if (!containsName(\"");
  Out.append(HTMLName);
  Out.append("\")) {\r \t window.ChangedControls += \"");
  Out.append(HTMLName);
  Out.append(",\";\r}\r");
}

// The function is named HTMLName plus "btClick", the name AppendClickAttribute calls. The server
// snippet comes last because it returns from the function; likewise, a return in Lines keeps both
// snippets from running.
void AppendClickScript(std::string& Out, std::string_view HTMLName, const TStrings& Lines,
                       const TClickSnippets& Snippets) {
  Out.append("<script>\rfunction ");
  Out.append(HTMLName);
  Out.append("btClick(){\r");
  Out.append(Lines.Text());
  Out.push_back('\r');
  Out.append(Snippets.Async);
  Out.push_back('\r');
  Out.append(Snippets.Server);
  Out.append("\r}\r</script>\r");
}

void AppendTwoTargetClickScript(std::string& Out, std::string_view HTMLName, const TStrings& LeftLines,
                                const TClickSnippets& Left, const TStrings& RightLines,
                                const TClickSnippets& Right) {
  Out.append("<script>\rfunction ");
  Out.append(HTMLName);
  // Only "l" selects the left target; any other value of button runs the right one.
  Out.append("btClick(ctrl,button){\r  if (button == \"l\"){\r");
  Out.append(LeftLines.Text());
  Out.append(Left.Async);
  Out.append(Left.Server);
  Out.append("  } else {\r");
  Out.append(RightLines.Text());
  Out.append(Right.Async);
  Out.append(Right.Server);
  Out.append("  }\r}\r</script>\r");
}

void AppendClickAttribute(std::string& Out, std::string_view HTMLName) {
  Out.append(" onclick=\"");
  Out.append(HTMLName);
  Out.append("btClick();\"");
}

TGlossyColors NormalColors(const TIPhoneButtonAppearance& A) {
  // The order is positional: from and to of the first half, then from and to of the mirrored half.
  // AppendGlossyGradient relies on it, as do the hot and disabled sets below.
  return {A.BGColor(), A.BGColorTo(), A.BGMirrorColor(), A.BGMirrorColorTo()};
}

TGlossyColors HotColors(const TIPhoneButtonAppearance& A) {
  return {A.BGHotColor(), A.BGHotColorTo(), A.BGHotMirrorColor(), A.BGHotMirrorColorTo()};
}

TGlossyColors DisabledColors(const TIPhoneButtonAppearance& A) {
  return {A.BGDisabledColor(), A.BGDisabledColorTo(), A.BGDisabledMirrorColor(), A.BGDisabledMirrorColorTo()};
}

// Two stops share the position 0.5, which makes a hard edge in the middle: Color runs to ColorTo
// over the first half, then the gradient jumps to MirrorColor and runs to MirrorColorTo. Direction
// must hold both end points, as in "left top, left bottom".
void AppendGlossyGradient(std::string& Out, const TGlossyColors& C, std::string_view Direction) {
  Out.append("-webkit-gradient(linear, ");
  Out.append(Direction);
  Out.append(", from(");
  AppendColorToRGBString(Out, C.Color);
  Out.append("), color-stop(0.5, ");
  AppendColorToRGBString(Out, C.ColorTo);
  Out.append("), color-stop(0.5, ");
  AppendColorToRGBString(Out, C.MirrorColor);
  Out.append("), to(");
  AppendColorToRGBString(Out, C.MirrorColorTo);
  Out.append("))");
}

void AppendGlossyBackground(std::string& Out, const TGlossyColors& C, std::string_view Direction,
                            std::string_view Indent) {
  Out.append(Indent);
  Out.append("background-image: ");
  AppendGlossyGradient(Out, C, Direction);
  Out.append(";\r");
}

void AppendBarGradient(std::string& Out, TIWColor From, TIWColor To) {
  Out.append("-webkit-gradient(linear, left top, left bottom, from(");
  AppendColorToRGBString(Out, From);
  Out.append("), to(");
  AppendColorToRGBString(Out, To);
  Out.append("))");
}

void AppendColorLine(std::string& Out, std::string_view Head, TIWColor Color, std::string_view Tail) {
  Out.append(Head);
  AppendColorToRGBString(Out, Color);
  Out.append(Tail);
}

void AppendFontText(std::string& Out, const TIWFont& Font, const TBrowser* Browser) {
  Out.append(Font.FontToStringStyle(Browser, nullptr));
  Out.append("\r font-size: ");
  // Written after the font's own style so that this pixel size wins over a size given there.
  Out.append(IntToStr(Font.Size()));
  Out.append("px;\r");
}

// Writes declarations only, so it belongs inside an open rule, before AppendButtonFace closes that
// rule.
void AppendButtonBorders(std::string& Out, TIWColor Top, TIWColor Sides, TIWColor Bottom) {
  Out.append(" border-top: solid 1px ");
  AppendColorToRGBString(Out, Top);
  Out.append(";\r border-left: solid 1px ");
  AppendColorToRGBString(Out, Sides);
  Out.append(";\r border-right: solid 1px ");
  AppendColorToRGBString(Out, Sides);
  Out.append(";\r border-bottom: solid 1px ");
  AppendColorToRGBString(Out, Bottom);
  Out.append(";\r");
}

// The caller has already written the selector and the opening brace; this adds the declarations
// and closes the rule. A null Font leaves out the font lines, so the button inherits its text
// style.
void AppendButtonFace(std::string& Out, const TButtonFace& Face) {
  Out.append(" display: block;\r");
  if (Face.Font) AppendFontText(Out, *Face.Font, Face.Browser);
  Out.append(" padding: 4px 10px;\r text-align: center;\r text-decoration: none;\r");
  if (Face.TextShadow) Out.append(" text-shadow: rgba(0,0,0,0.6) 0px -1px 0px;\r");
  Out.append(" white-space: nowrap;\r text-overflow: ellipsis;\r -webkit-box-shadow: 0px 1px 1px ");
  AppendColorToRGBString(Out, Face.ShadowColor);
  Out.append(";\r -webkit-border-radius: ");
  Out.append(IntToStr(Face.Radius));
  Out.append("px;\r");
  AppendGlossyBackground(Out, Face.Colors);
  Out.append(" -webkit-tap-highlight-color: transparent;\r}\r");
}

// Writes one rule for two selectors, the browser's own :hover and a class named hover, so that a
// script can give an element the same look by setting the class.
void AppendButtonHoverRule(std::string& Out, std::string_view HTMLName, std::string_view Element,
                           const TGlossyColors& Hot) {
  Out.push_back('#');
  Out.append(HTMLName);
  Out.push_back(' ');
  Out.append(Element);
  Out.append(":hover, #");
  Out.append(HTMLName);
  Out.push_back(' ');
  Out.append(Element);
  Out.append(".hover {\r");
  AppendGlossyBackground(Out, Hot);
  Out.append(" -webkit-tap-highlight-color: transparent;\r}\r");
}

// Draws the arrow as a square turned by 45 degrees. The turn brings its bottom left corner to the
// far left, so the left and bottom borders become the two edges of the point, and the mask shows
// only the half next to that corner. The first rule makes room in the button, the second shapes
// the arrow, and an optional third changes its background on hover.
void AppendBackArrowRules(std::string& Out, std::string_view HTMLName, const TBackArrowForm& Form,
                          const TGlossyColors& Colors, TIWColor Border, const TGlossyColors* Hover) {
  const std::string_view I = Form.Indent;
  const auto Line = [&](std::string_view Declaration) {
    Out.append(I);
    Out.append(Declaration);
  };
  Out.push_back('#');
  Out.append(HTMLName);
  Out.append(Form.ButtonSelector);
  Out.append(" {\r");
  // Besides the padding, this closes the button's rule and starts the arrow's selector with "#".
  Line("padding: 4px 10px 4px 6px;\r}\r#");
  Out.append(HTMLName);
  Out.append(Form.ArrowSelector);
  Out.append(" {\r");
  AppendGlossyBackground(Out, Colors, GradientDiagonal, I);
  Line("border-left: solid 1px ");
  AppendColorToRGBString(Out, Border);
  Out.append(";\r");
  Line("border-bottom: solid 1px ");
  AppendColorToRGBString(Out, Border);
  Out.append(";\r");
  Line("-webkit-border-top-left-radius: 6px;\r");
  // 30 less 4 pixels of padding above and below gives 22. Turned by 45 degrees, such a square is
  // about 31 pixels high, close to the button's height.
  Line("-webkit-border-bottom-right-radius: 6px;\r");
  // The square's side: the nominal button height less its vertical padding.
  const std::string Side = IntToStr(30 - 8);
  Line("height: ");
  Out.append(Side);
  Out.append("px;\r");
  Line("width: ");
  Out.append(Side);
  Out.append("px;\r");
  Line("display: inline-block;\r");
  Line("-webkit-transform: rotate(45deg);\r");
  Line("-webkit-mask-image: -webkit-gradient(linear, left bottom, right top, from(#000000), "
       "color-stop(0.5,#000000), color-stop(0.5, ");
  Out.append(Form.Transparent);
  Out.append("), to(");
  Out.append(Form.Transparent);
  Out.append("));\r");
  Line("position: absolute;\r");
  Line("left: ");
  Out.append(Form.Left);
  Out.append(";\r");
  Line("top: ");
  Out.append(Form.Top);
  Out.append(";\r");
  Line("-webkit-background-clip: content;\r}\r");
  // Null means the arrow has no hover rule of its own.
  if (Hover) {
    Out.push_back('#');
    Out.append(HTMLName);
    Out.append(Form.HoverSelectors);
    Out.append(" {\r");
    AppendGlossyBackground(Out, *Hover, GradientDiagonal, I);
    Out.append("}\r");
  }
}

// The search starts at the parent, so a container does not hold itself, and a control without a
// parent is held by none.
bool HoldsControl(const TIWContainer& Container, const TIWBaseControl& Control) {
  for (const TIWContainer* P = Control.Parent(); P; P = P->Parent())
    if (P == &Container) return true;
  return false;
}

void PaintRegionPreview(TIWCustomRegion& Region) {
  // The qualified call bypasses virtual dispatch, so an IWPaint override can call this function
  // without ending up here again.
  Region.TIWContainer::IWPaint();
  TCanvas& C = Region.Canvas();
  if (Region.Color() != clNone)
    DrawGradient(C, Region.Color(), Region.Color(), 80, Rect(0, 0, Region.Width(), Region.Height()), false);
  C.Brush().Style = TBrushStyle::bsClear;
}

// Adds up the heights of the visible, aligned bars on the way from the control's parent to the
// outermost container. Headers, footers and menus count at every level, regions only beside the
// control itself. With a footer of 40 and a region of 50 in the parent, and a header of 44 and
// another region one level up, the sum is 40 + 50 + 44 = 134. Without a parent it is 0.
int BarHeight(const TIWBaseControl& Control) {
  const TIWContainer* Own = Control.Parent();
  int Sum = 0;
  for (const TIWContainer* Container = Own; Container; Container = Container->Parent()) {
    for (const TIWBaseControl* Child : Container->ControlList()) {
      if (!Child->Visible() || Child->Align() == alNone) continue;
      // Compared by exact class name, so a derived class with a name of its own is not counted.
      const std::string& Name = Child->ClassName();
      if (Name == "TPEXIPhoneHeader" || Name == "TPEXIPhoneFooter" || Name == "TPEXIPhoneMenu")
        Sum += Child->Height();
      else if ((Name == "TPEXIPhoneRegion" || Name == "TIWRegion") && Container == Own && Child != Own)
        Sum += Child->Height();
    }
  }
  return Sum;
}

// Null when the context has no application. Otherwise the pointer refers to the application's own
// object, so it must not be deleted or kept beyond the application.
const TBrowser* ContextBrowser(const TIWCompContext& AContext) {
  const TIWApplication* App = AContext.GetWebApplication();
  return App ? &App->Browser() : nullptr;
}

int ButtonRadius(TPEXButtonType ButtonType) {
  switch (ButtonType) {
    // Half the nominal height of 30, less one: 14 pixels.
    case btRound: return 30 / 2 - 1;
    case btSquare: return 0;
    default: return 6;
  }
}

// Decides by exclusion and with regard to case: an agent naming neither Chrome nor Android counts
// as a phone browser, and so does an empty one, which is what the overload below passes when there
// is no application.
bool IsPhoneBrowser(std::string_view UserAgent) {
  return UserAgent.find("Chrome") == std::string_view::npos && UserAgent.find("Android") == std::string_view::npos;
}

bool IsPhoneBrowser(const TIWCompContext& AContext) {
  const TIWApplication* App = AContext.GetWebApplication();
  return IsPhoneBrowser(App ? std::string_view(App->UserAgent()) : std::string_view());
}

void RequireScriptFile(TIWCompContext& AContext, std::string_view URL) {
  (void)CastTo<TIWPageContext40>(AContext.PageContext());
  AContext.AddScriptFile(URL);
}

TLibraryScript::TLibraryScript(std::string_view ResourceName, std::string_view URL) : FURL(URL) {
  QVOAddInternalFile(std::string(ResourceName), std::string(URL));
}

namespace {
// Its constructor registers the file during static initialization, ahead of any request.
// Initializers of globals in other source files must not rely on ScrollScript(), since their order
// relative to this one is not fixed.
const TLibraryScript gScrollScript("IW_JS_QVOISCROLL", "/js/QVOISCROLL.js");
}  // namespace

const TLibraryScript& ScrollScript() { return gScrollScript; }

// The height is set first because iScroll measures its element when it is created. The scroller is
// assigned without "var", so that the handlers from AppendScrollerRefit can reach it by the same
// name.
void AppendScrollerStart(std::string& Out, std::string_view H) {
  Out.append("\t");
  Out.append(H);
  Out.append("setHeight();\t\r\t");
  Out.append(H);
  Out.append("myScroll = new iScroll('");
  Out.append(H);
  Out.append("scroller', {desktopCompatibility:true});\r");
}

// Where the browser knows orientationchange, that event sets the height, and a second handler on
// resize sets it again and refreshes the scroller. Elsewhere resize only sets the height. The test
// of myScroll covers a resize before the scroller exists, but the page must have declared the
// variable, or reading it raises an error.
void AppendScrollerRefit(std::string& Out, std::string_view H) {
  Out.append("window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', ");
  Out.append(H);
  Out.append("setHeight, false);\r");
  Out.append("if ('onorientationchange' in window) window.addEventListener('resize', function () { ");
  Out.append(H);
  Out.append("setHeight(); if (");
  Out.append(H);
  Out.append("myScroll) ");
  Out.append(H);
  Out.append("myScroll.refresh(); }, false);\r");
}

// The field is posted under the control's plain name, while its ID carries the suffix "_INPUT" to
// stay apart from the control's own element. A null Value leaves the VALUE attribute out; an empty
// string is still passed on.
void AddHiddenField(TIWHTMLTag& Tag, std::string_view HTMLName, const std::string* Value) {
  TIWMarkupLanguageTag* Input = Tag.Contents().AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", std::string(HTMLName));
  std::string Id;
  Id.reserve(HTMLName.size() + 6);
  Id.append(HTMLName);
  Id.append("_INPUT");
  Input->AddStringParam("ID", std::move(Id));
  if (Value) Input->AddStringParam("VALUE", *Value);
}

// Leaves the if block open, so the caller must write the closing brace. Name LBL with suffix
// Caption and variable el gives var el = document.getElementById("LBLCaption"); and then if (el){.
// Pass false for Declare when the script has already declared the variable.
void AppendElementGuard(std::string& Out, std::string_view Var, bool Declare, std::string_view HTMLName,
                        std::string_view Suffix) {
  if (Declare) Out.append("var ");
  Out.append(Var);
  Out.append(" = document.getElementById(\"");
  Out.append(HTMLName);
  Out.append(Suffix);
  Out.append("\");\rif (");
  Out.append(Var);
  Out.append("){\r");
}

void AppendGuardedVisibility(std::string& Out, std::string_view Var, std::string_view HTMLName,
                             std::string_view Suffix, bool Visible) {
  AppendElementGuard(Out, Var, true, HTMLName, Suffix);
  Out.append("  ");
  Out.append(Var);
  // An empty value removes the inline setting, so style sheet and parent decide again; "visible"
  // would show the element even inside a hidden parent.
  Out.append(Visible ? ".style.visibility = \"\";\r}\r" : ".style.visibility = \"hidden\";\r}\r");
}

void AppendInnerHTMLStatement(std::string& Out, std::string_view Var, bool Declare, std::string_view HTMLName,
                              std::string_view Suffix, std::string_view Html) {
  AppendElementGuard(Out, Var, Declare, HTMLName, Suffix);
  Out.append("  ");
  Out.append(Var);
  Out.append(".innerHTML = \"");
  // Escapes only for the script's string literal; markup in Html still reaches the element as
  // markup.
  AppendJSStringEscape(Out, Html);
  Out.append("\";\r}\r");
}

void AppendCaptionStatement(std::string& Out, std::string_view HTMLName, std::string_view Caption) {
  AppendInnerHTMLStatement(Out, "el", true, HTMLName, "Caption", Caption);
}

// There is no element guard here, so the element must be on the page, or the script stops at this
// statement. Value goes between double quotes unescaped and must contain none.
void AppendStyleStatement(std::string& Out, std::string_view Id, std::string_view Property, std::string_view Value) {
  Out.append("document.getElementById(\"");
  Out.append(Id);
  Out.append("\").style.");
  Out.append(Property);
  Out.append(" = \"");
  Out.append(Value);
  Out.append("\";");
}

void AppendVisibilityStatement(std::string& Out, std::string_view HTMLName, bool Visible) {
  AppendStyleStatement(Out, HTMLName, "visibility", Visible ? "" : "hidden");
}

// Element and Translate are script expressions written as they stand, so a literal transform must
// bring its own quotes.
void AppendTransformStatement(std::string& Out, std::string_view Indent, std::string_view Element,
                              std::string_view Translate) {
  Out.append(Indent);
  Out.append(Element);
  Out.append(".style.webkitTransform = ");
  Out.append(Translate);
  Out.append(";\r");
}

// The script is queued only after the common properties and Build have succeeded, so an exception
// in either leaves no half-built statements behind. Callers must expect null, both after an
// exception and when no application is current.
std::unique_ptr<TIWXMLTag> RenderUpdateTag(TIWCompContext& AContext, TIWCustomControl& Control,
                                           std::string_view TypeName,
                                           const std::function<void(std::string& Statements)>& Build) {
  try {
    auto Tag = std::make_unique<TIWXMLTag>("control");
    Tag->AddStringParam("id", Control.HTMLName());
    Tag->AddStringParam("type", std::string(TypeName));
    Control.RenderAsyncCommonProperties(AContext, *Tag, AllAsyncCommonProperties);
    // The response writes the script into its own CDATA section, minding
    // any "]]>" inside, once it has taken this wrapper off again.
    std::string Script;
    Script.reserve(256);
    Script.append("<![CDATA[");
    Build(Script);
    Script.append("]]>");
    TIWApplication* App = TIWApplication::Current();
    if (!App) return nullptr;
    App->CallBackResponse().AddJavaScriptToExecute(std::move(Script));
    return Tag;
  } catch (...) {
    // The page keeps the control's old state; the request goes on.
    return nullptr;
  }
}

void QueueCallBackStatement(std::string_view Statement) {
  // Without a current application the statement is dropped silently.
  if (TIWApplication* App = TIWApplication::Current()) App->CallBackResponse().AddJavaScriptToExecute(Statement);
}

}  // namespace tapkit
