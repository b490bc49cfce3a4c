/*
 * Turns the parent form's page into a phone web page: head lines derived from the properties, plus
 * a hidden DIV with the body's CSS and an optional address-bar script. RenderHTML asks HeadLines
 * for the wanted lines, brings the form's ExtraHeader in step with them and records its own
 * insertions in FOwnLines. DropOwnLines works from that record when the style changes parent or is
 * destroyed, so it has to run while Parent() still names the old form. A changed property reaches
 * the head only at the next RenderHTML.
 */
#include "controls/ZUDErozoStyle.h"

#include <algorithm>
#include <utility>

#include "base/ZUdErozoBase.h"
#include "base/ZUdErozoRender.h"
#include "rtl/SysUtils.h"

namespace tapkit {

const std::vector<std::string>& TPEXStatusbarStyleNames() {
  static const std::vector<std::string> Names{"ssBlack", "ssDefault"};
  return Names;
}

namespace {
// Red sits in the low byte: 13946053 is 0xD4CCC5, written #C5CCD4 in CSS.
constexpr TIWColor DefaultBGColor = 13946053;  // #C5CCD4

int ExactIndex(const TStrings& Head, const std::string& Line) {
  for (int I = 0, N = Head.Count(); I < N; ++I)
    if (Head.Get(I) == Line) return I;
  return -1;
}

bool Has(const std::vector<std::string>& Lines, const std::string& Line) {
  return std::find(Lines.begin(), Lines.end(), Line) != Lines.end();
}

[[maybe_unused]] const bool Registered = (RegisterClass(TPEXIPhoneStyle::StaticClass()), true);
}  // namespace

// The colours, flags and status bar style have no initialisers in the class, so each needs a value
// here. The defaults in StaticClass's property list repeat these values; change both together.
TPEXIPhoneStyle::TPEXIPhoneStyle(TComponent* AOwner) : TIWControl(AOwner) {
  SetBGColor(DefaultBGColor);
  SetBGColorTo(DefaultBGColor);
  Font().SetColor(2236962);  // #222222
  Font().SetStyle(fsBold);
  Font().SetSize(14);
  Font().SetFontName("Helvetica");
  FFullScreen = true;
  FHideAddressBar = false;
  FStatusbarStyle = ssDefault;
  FUsePrecomposedIcon = false;
  SetWidth(175);
}

TPEXIPhoneStyle::~TPEXIPhoneStyle() { DropOwnLines(); }

const TClass& TPEXIPhoneStyle::StaticClass() {
  using T = TPEXIPhoneStyle;
  // Built on the first call, so Registered can use it during static initialization without
  // depending on the order in which globals are set up.
  static const TClass C(
      "TPEXIPhoneStyle", &TIWControl::StaticClass(),
      TPropList<T>()
          .Color("BGColor", &T::BGColor, &T::SetBGColor, DefaultBGColor)
          .Color("BGColorTo", &T::BGColorTo, &T::SetBGColorTo, DefaultBGColor)
          .Object<TIWFont>("Font", &T::Font)
          .Boolean("FullScreen", &T::FullScreen, &T::SetFullScreen, true)
          .Boolean("HideAddressBar", &T::HideAddressBar, &T::SetHideAddressBar, false)
          .String("IconImage", &T::IconImage, &T::SetIconImage)
          .String("StartupImage", &T::StartupImage, &T::SetStartupImage)
          .Enum("StatusbarStyle", &T::StatusbarStyle, &T::SetStatusbarStyle, TPEXStatusbarStyleNames(), ssDefault)
          .Boolean("UsePrecomposedIcon", &T::UsePrecomposedIcon, &T::SetUsePrecomposedIcon, false),
      [](TComponent* O) -> TComponent* { return new TPEXIPhoneStyle(O); });
  return C;
}

void TPEXIPhoneStyle::SetBGColor(TIWColor Value) {
  FBGColor = Value;
  Invalidate();
}

void TPEXIPhoneStyle::SetBGColorTo(TIWColor Value) {
  FBGColorTo = Value;
  Invalidate();
}

void TPEXIPhoneStyle::SetFont(const TIWFont& Value) {
  Font().Assign(Value);
  Invalidate();
}

// Reads the properties only and leaves the head alone. With the constructor's values it gives two
// lines: the viewport, then the web-application line. The order here is the order RenderHTML keeps
// in the head.
std::vector<std::string> TPEXIPhoneStyle::HeadLines() const {
  std::vector<std::string> Lines;
  Lines.emplace_back(
      "<meta name=\"viewport\" content=\"initial-scale=1.0001, minimum-scale=1.0001, "
      "maximum-scale=1.0001, user-scalable=no\"/>");
  if (FFullScreen || FStatusbarStyle != ssDefault || !FStartupImage.empty() || !FIconImage.empty()) {
    bool Full = FFullScreen;
    if (FStatusbarStyle == ssBlack) {
      Lines.emplace_back("<meta name=\"apple-mobile-web-app-status-bar-style\" content=\"black\">");
      Full = true;  // a black status bar only shows in the web-application mode
    }
    if (!FStartupImage.empty())
      Lines.push_back("<link rel=\"apple-touch-startup-image\" href=\"" + FStartupImage + "\">");
    if (!FIconImage.empty()) {
      Lines.push_back((FUsePrecomposedIcon ? "<link rel=\"apple-touch-icon-precomposed\" href=\""
                                           : "<link rel=\"apple-touch-icon\" href=\"") +
                      FIconImage + "\">");
      // The same icon for the browser's tab and bookmarks, in place of the
      // server's default one.
      Lines.push_back("<link rel=\"icon\" href=\"" + FIconImage + "\">");
    }
    if (Full) Lines.emplace_back("<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">");
  }
  return Lines;
}

void TPEXIPhoneStyle::DropOwnLines() {
  // A null parent, or one that is no application form, has no head to edit, so only the record is
  // cleared. A line that somebody else already removed gives -1 and is passed over.
  if (auto* Form = dynamic_cast<TIWAppForm*>(Parent()))
    for (const std::string& Line : FOwnLines)
      if (int I = ExactIndex(Form->ExtraHeader(), Line); I >= 0) Form->ExtraHeader().Delete(I);
  FOwnLines.clear();
}

void TPEXIPhoneStyle::SetParent(TIWContainer* AParent) {
  // Has to precede the base call: after it Parent() is the new container and the old form's head
  // is out of reach. Setting the same parent again keeps the lines.
  if (AParent != Parent()) DropOwnLines();
  TIWControl::SetParent(AParent);
}

std::unique_ptr<TIWHTMLTag> TPEXIPhoneStyle::RenderHTML(TIWCompContext& AContext) {
  if (!Parent()) throw EInvalidCast();
  TStrings& Head = CastTo<TIWAppForm>(*Parent()).ExtraHeader();

  // The page is rendered again on every view of a session while the form
  // and its head live on, and the properties may have changed in between.
  // A line goes in only when the head lacks it (compared exactly, as URLs
  // may differ in case alone), before the next of this style's own lines
  // so that they keep their order, else at the end.
  const std::vector<std::string> Lines = HeadLines();
  // First pass: lines recorded earlier that the properties no longer give. The loop header has no
  // increment because erase already returns the next element.
  for (auto It = FOwnLines.begin(); It != FOwnLines.end();) {
    if (Has(Lines, *It)) {
      ++It;
      continue;
    }
    // Its own copy came first: an identical line of the developer's, if
    // any, was added after it.
    if (int I = ExactIndex(Head, *It); I >= 0) Head.Delete(I);
    It = FOwnLines.erase(It);
  }
  for (size_t K = 0; K < Lines.size(); ++K) {
    // A line found here may be the developer's. It is then not recorded in FOwnLines, so later
    // passes never delete it.
    if (ExactIndex(Head, Lines[K]) >= 0) continue;
    int At = Head.Count();
    // Example: the head holds viewport and web-application line, then IconImage is set. The touch
    // icon finds the web-application line at 1 and goes in there; the tab icon finds it at 2,
    // giving viewport, touch icon, tab icon, web-application line.
    for (size_t J = K + 1; J < Lines.size(); ++J)
      if (int I = Has(FOwnLines, Lines[J]) ? ExactIndex(Head, Lines[J]) : -1; I >= 0) {
        At = I;
        break;
      }
    Head.Insert(At, Lines[K]);
    // A recorded line can be missing from the head if other code deleted it. Recording it twice
    // would make DropOwnLines delete two copies, the second possibly the developer's.
    if (!Has(FOwnLines, Lines[K])) FOwnLines.push_back(Lines[K]);
  }

  const std::string& H = HTMLName();
  std::string Out;
  Out.reserve(1024);
  if (FHideAddressBar) {
    Out.append("<script>\r");
    Out.append(H);
    // The call stands before the function's text, which works because a script's function
    // declarations are hoisted. The scroll is repeated after loading and on each rotation, or on
    // resize where the browser has no orientation event.
    Out.append(
        "hidescrollbar();\r"
        " window.addEventListener('load', function (e) { setTimeout(function () { window.scrollTo(0, 1) }, 1); "
        "}, false);"
        " function ");
    Out.append(H);
    Out.append(
        "hidescrollbar(){"
        "  window.scrollTo(0, 1);}\r"
        " window.addEventListener('onorientationchange' in window ? 'orientationchange' : 'resize', ");
    Out.append(H);
    Out.append("hidescrollbar, false);\r</script>\r");
  }
  Out.append(
      " <style>\r"
      " body {\r"
      " background: ");
  AppendBarGradient(Out, FBGColor, FBGColorTo);
  Out.append(";\r background-attachment: fixed;");
  AppendFontText(Out, Font(), ContextBrowser(AContext));
  Out.append(
      " margin: 0;\r"
      " padding: 0;\r"
      " -webkit-text-size-adjust: none;\r"
      " -webkit-user-select: none;\r"
      " -webkit-tap-highlight-color: transparent;\r"
      "}\r"
      "</style>\r");

  // Hiding the DIV keeps it out of the layout; the style and script elements inside still take
  // effect.
  auto Tag = std::make_unique<TIWHTMLTag>("DIV");
  Tag->AddStringParam("style", "display:none;");
  Tag->Contents().AddText(std::move(Out));
  return Tag;
}

void TPEXIPhoneStyle::IWPaint() {
  TCanvas& C = Canvas();
  const TIWFont& F = Font();
  C.Font().Name = F.FontName();
  C.Font().Size = F.Size();
  C.Font().Color = F.Color();
  C.Font().Style = F.Style();
  DrawGradient(C, FBGColor, FBGColorTo, 80, Rect(0, 0, Width(), Height()), false);
  // A clear brush lets the gradient show behind the text. The font is set earlier because
  // TextWidth and TextHeight measure with it.
  C.Brush().Style = TBrushStyle::bsClear;
  const std::string& Caption = Name();
  C.TextOut(Width() / 2 - C.TextWidth(Caption) / 2, Height() / 2 - C.TextHeight(Caption) / 2, Caption);
}

}  // namespace tapkit
