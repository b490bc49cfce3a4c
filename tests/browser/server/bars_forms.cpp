// The header and footer bars for the browser tests: one header and one footer
// whose taps submit the page, one of each whose taps call back, and a log
// label that shows, newest last, what the server received.
#include <string>

#include "TestForms.h"

using namespace tapkit;

namespace {

// A small square image, so that the footer's buttons have something to tap.
std::string Square(const char* Fill) {
  return std::string("data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' width='28' height='28'>"
                     "<rect width='28' height='28' rx='6' fill='") +
         Fill + "'/></svg>";
}

class TBarsForm : public TIWAppForm {
 public:
  explicit TBarsForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("bars");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    FLog = testforms::TLog(testforms::AddLogLabel(this, 120, 300));

    // Stacked at the top: the submitting header first, the calling-back one below it.
    auto* Submit = new TPEXIPhoneHeader(this);
    Submit->SetName("HdrSubmit");
    Submit->SetCaption("Submit");
    Submit->LeftButton().SetCaption("Back");
    Submit->RightButton().SetCaption("Edit");
    Submit->ScriptEvents().LeftButtonClick().Add("window.sessionStorage.setItem('lines', 'left ran');");
    Submit->OnLeftButtonClick = [this](TObject*) { Log("HdrSubmit Left"); };
    Submit->OnRightButtonClick = [this](TObject*) { Log("HdrSubmit Right"); };
    Submit->SetParent(this);

    auto* Async = new TPEXIPhoneHeader(this);
    Async->SetName("HdrAsync");
    Async->SetCaption("Async");
    Async->LeftButton().SetCaption("Home");
    Async->RightButton().SetCaption("About");
    Async->RightButton().SetButtonType(btRound);
    // Both events assigned on the left: the tap must call back, not submit.
    Async->OnLeftButtonClick = [this](TObject*) { Log("HdrAsync Left submitted"); };
    Async->OnAsyncLeftButtonClick = [this, Async](TObject*, TStringList&) {
      Async->LeftButton().SetCaption("Home " + std::to_string(++FLeftTaps));
      Log("HdrAsync Left");
    };
    Async->OnAsyncRightButtonClick = [this, Async](TObject*, TStringList&) {
      Async->SetCaption("Right " + std::to_string(++FRightTaps));
      Log("HdrAsync Right");
    };
    Async->SetParent(this);

    // Stacked at the bottom: the submitting footer at the edge, the calling-back one above it.
    auto* FooterSubmit = new TPEXIPhoneFooter(this);
    FooterSubmit->SetName("FtrSubmit");
    FooterSubmit->SetCaption("Submit");
    FooterSubmit->SetLeftImageURL(Square("orange"));
    FooterSubmit->SetRightImageURL(Square("teal"));
    FooterSubmit->OnLeftImageClick = [this](TObject*) { Log("FtrSubmit Left"); };
    FooterSubmit->OnRightImageClick = [this](TObject*) { Log("FtrSubmit Right"); };
    FooterSubmit->SetParent(this);

    auto* FooterAsync = new TPEXIPhoneFooter(this);
    FooterAsync->SetName("FtrAsync");
    FooterAsync->SetCaption("Async");
    FooterAsync->SetLeftImageURL(Square("purple"));
    FooterAsync->SetRightImageURL(Square("olive"));
    FooterAsync->ScriptEvents().RightImageClick().Add("window.footerLines = (window.footerLines || 0) + 1;");
    FooterAsync->OnAsyncLeftImageClick = [this, FooterAsync](TObject*, TStringList&) {
      FooterAsync->SetCaption("Left " + std::to_string(++FFooterTaps));
      Log("FtrAsync Left");
    };
    FooterAsync->OnAsyncRightImageClick = [this, FooterAsync](TObject*, TStringList&) {
      FooterAsync->SetCaption("Right " + std::to_string(++FFooterTaps));
      Log("FtrAsync Right");
    };
    FooterAsync->SetParent(this);
  }

 private:
  void Log(const std::string& Entry) {
    FLog.Add(Entry);
  }

  testforms::TLog FLog;
  int FLeftTaps = 0;
  int FRightTaps = 0;
  int FFooterTaps = 0;
};

const testforms::TTestForm BarsForm = testforms::Register<TBarsForm>("bars");

}  // namespace
