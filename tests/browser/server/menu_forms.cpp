// Forms of the tab-bar menu's browser tests ("menu"): a menu at the bottom
// that answers taps asynchronously and one at the top that submits the
// page. Every event writes the server's SelectedIndex of both menus into
// the label LOG. The async menu's first button counts the server's taps in
// its badge, and the third one's hidden badge is shown on the first tap.
#include <iterator>
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

// Square images served by the server like any site's own, so that a test
// can hold them back and see the badges placed once they have loaded.
struct TIcon {
  const char* Name;
  int Size;
  const char* Color;
};
constexpr TIcon kIcons[] = {{"blue", 30, "3478f6"},  {"yellow", 30, "ffcc00"}, {"green", 30, "34c759"},
                            {"red", 24, "ff3b30"},   {"grey", 30, "8e8e93"}};

std::string Icon(const char* Name) {
  static const bool Served = [] {
    static std::vector<std::string> Data;
    Data.reserve(std::size(kIcons));
    for (const TIcon& I : kIcons) {
      const std::string S = std::to_string(I.Size);
      Data.push_back("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + S + "\" height=\"" + S +
                     "\"><rect width=\"" + S + "\" height=\"" + S + "\" fill=\"#" + I.Color + "\"/></svg>");
      const std::string Resource = std::string("TEST_MENU_") + I.Name;
      RegisterResource(Resource, Data.back(), "image/svg+xml");
      TIWServerInternalFiles::Add(Resource, std::string("/menu/") + I.Name + ".svg");
    }
    return true;
  }();
  (void)Served;
  return std::string("/menu/") + Name + ".svg";
}

class TMenuForm : public TIWAppForm {
 public:
  explicit TMenuForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("menu");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    FAsync = new TPEXIPhoneMenu(this);
    FAsync->SetName("AsyncMenu");
    FAsync->SetParent(this);
    AddItem(FAsync, "Inbox", Icon("blue"), Icon("yellow"), "0", true);
    AddItem(FAsync, "Sent", Icon("green"), "", "", false);
    AddItem(FAsync, "Later", Icon("red"), "", "9", false);
    FAsync->SetSelectedIndex(0);
    FAsync->ScriptEvents().ItemClick().Add("window.menuTaps = (window.menuTaps || 0) + 1;");
    FAsync->OnAsyncItemClick = [this](TObject* Sender, TStringList&, int Index) {
      ++FServerTaps;
      Log("async " + std::to_string(Index) + (Sender == FAsync ? "" : " (wrong sender)"));
      FAsync->Items().Items(0)->SetIndicatorCaption(std::to_string(FServerTaps));
      FAsync->Items().Items(2)->SetIndicatorVisible(true);
    };

    FSubmit = new TPEXIPhoneMenu(this);
    FSubmit->SetName("SubmitMenu");
    FSubmit->SetAlign(alTop);
    FSubmit->SetParent(this);
    AddItem(FSubmit, "One", Icon("grey"), "", "", false);
    AddItem(FSubmit, "Two", Icon("grey"), "", "new", true);
    FSubmit->OnItemClick = [this](TComponent*, int Index) { Log("submit " + std::to_string(Index)); };

    // Selects the async menu's second tab from the server.
    auto* Pick = new TPEXIPhoneButton(this);
    Pick->SetName("PickSent");
    Pick->SetCaption("Sent");
    Pick->SetBounds(250, 400, 120, 30);
    Pick->SetParent(this);
    Pick->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FAsync->SetSelectedIndex(1);
      FAsync->Invalidate();
      Log("picked");
    };

    FLog = testforms::TLog(testforms::AddLogLabel(this, 80, 300));
  }

 private:
  static void AddItem(TPEXIPhoneMenu* Menu, const std::string& Caption, const std::string& Image,
                      const std::string& SelectedImage, const std::string& Badge, bool BadgeVisible) {
    TIPhoneMenuItem* Item = Menu->Items().Add();
    Item->SetCaption(Caption);
    Item->SetImage(Image);
    Item->SetSelectedImage(SelectedImage);
    Item->SetIndicatorCaption(Badge);
    Item->SetIndicatorVisible(BadgeVisible);
  }

  // "event: ASYNCMENU=i SUBMITMENU=j"
  void Log(const std::string& Event) {
    FLog.Add(Event + ": ASYNCMENU=" + std::to_string(FAsync->SelectedIndex()) +
             " SUBMITMENU=" + std::to_string(FSubmit->SelectedIndex()));
  }

  TPEXIPhoneMenu* FAsync;
  TPEXIPhoneMenu* FSubmit;
  testforms::TLog FLog;
  int FServerTaps = 0;
};

const testforms::TTestForm MenuForm = testforms::Register<TMenuForm>("menu");

}  // namespace
