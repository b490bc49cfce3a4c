// Forms of the page style's browser tests.
//   "style": every head line (black status bar, start-up image, precomposed
//   icon), the address-bar script, two distinct gradient colors, and a page
//   taller than the phone so that the script has something to scroll.
#include "TestForms.h"

using namespace tapkit;

namespace {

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
