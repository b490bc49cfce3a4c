// Forms of the page style's browser tests.
//   "style": every head line (black status bar, start-up image, precomposed
//   icon), the address-bar script, two distinct gradient colors, and a page
//   taller than the phone so that the script has something to scroll.
#include "TestForms.h"

using namespace tapkit;

namespace {

// The icon both forms name, served as a site's own file would be, so that
// the browser finds it when it takes the page's icon for its tab.
[[maybe_unused]] const bool IconServed = [] {
  static constexpr char Png[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
      "\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53"
      "\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x30\x4e\x9b\x09"
      "\x00\x02\x02\x01\x33\x56\x87\xe2\x54\x00\x00\x00\x00\x49\x45\x4e"
      "\x44\xae\x42\x60\x82";
  RegisterResource("TEST_STYLE_ICON", std::string_view(Png, sizeof Png - 1), "image/png");
  TIWServerInternalFiles::Add("TEST_STYLE_ICON", "/icon.png");
  return true;
}();

class TStyleForm : public TIWAppForm {
 public:
  explicit TStyleForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("page style");
    auto* Style = new TPEXIPhoneStyle(this);
    Style->SetName("PageStyle");
    Style->SetStatusbarStyle(ssBlack);
    Style->SetStartupImage("/startup.png");
    Style->SetIconImage("/icon.png");
    Style->SetUsePrecomposedIcon(true);
    Style->SetHideAddressBar(true);
    Style->SetBGColor(0x00D4CCC5);    // #C5CCD4
    Style->SetBGColorTo(0x00404080);  // #804040
    Style->SetParent(this);

    auto* Top = new TIWLabel(this);
    Top->SetName("TopLabel");
    Top->SetCaption("top");
    Top->SetBounds(10, 10, 200, 20);
    Top->SetParent(this);

    auto* Far = new TIWLabel(this);
    Far->SetName("FarLabel");
    Far->SetCaption("far below");
    Far->SetBounds(10, 2000, 200, 20);
    Far->SetParent(this);
  }
};

// "style-change": a plain icon in web-application mode, with head lines of
// the developer's own (one identical to a line of the style's); CHANGE
// switches to the precomposed icon and turns FullScreen off.
class TStyleChangeForm : public TIWAppForm {
 public:
  explicit TStyleChangeForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("page style changes");
    ExtraHeader().Add("<meta name=\"apple-mobile-web-app-capable\" content=\"yes\">");
    ExtraHeader().Add("<meta name=\"theme-color\" content=\"#336699\">");
    auto* Style = new TPEXIPhoneStyle(this);
    Style->SetName("PageStyle");
    Style->SetIconImage("/icon.png");
    Style->SetParent(this);

    auto* Change = new TPEXIPhoneButton(this);
    Change->SetName("Change");
    Change->SetCaption("Change");
    Change->SetBounds(10, 10, 120, 40);
    Change->SetParent(this);
    Change->OnAsyncButtonClick = [Style, Change](TObject*, TStringList&) {
      Style->SetUsePrecomposedIcon(true);
      Style->SetFullScreen(false);
      Change->SetCaption("Changed");
    };
  }
};

const testforms::TTestForm StyleForm = testforms::Register<TStyleForm>("style");
const testforms::TTestForm StyleChangeForm = testforms::Register<TStyleChangeForm>("style-change");

}  // namespace
