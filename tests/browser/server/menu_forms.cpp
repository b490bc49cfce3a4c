// Forms of the tab-bar menu's browser tests ("menu"): a menu at the bottom
// that answers taps asynchronously and one at the top that submits the
// page. Every event writes the server's SelectedIndex of both menus into
// the label LOG. The async menu's first button counts the server's taps in
// its badge, and the third one's hidden badge is shown on the first tap.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

// A square image of the given size and color, loaded like any other.
std::string Icon(int Size, const char* Color) {
  const std::string S = std::to_string(Size);
  return "data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='" + S + "' height='" + S +
         "'%3E%3Crect width='" + S + "' height='" + S + "' fill='%23" + Color + "'/%3E%3C/svg%3E";
}

class TMenuForm : public TIWAppForm {
 public:
  explicit TMenuForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("menu");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    FAsync = new TPEXIPhoneMenu(this);
    FAsync->SetName("AsyncMenu");
    FAsync->SetParent(this);
    AddItem(FAsync, "Inbox", Icon(30, "3478f6"), Icon(30, "ffcc00"), "0", true);
    AddItem(FAsync, "Sent", Icon(30, "34c759"), "", "", false);
    AddItem(FAsync, "Later", Icon(24, "ff3b30"), "", "9", false);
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
    AddItem(FSubmit, "One", Icon(30, "8e8e93"), "", "", false);
    AddItem(FSubmit, "Two", Icon(30, "8e8e93"), "", "new", true);
    FSubmit->OnItemClick = [this](TComponent*, int Index) { Log("submit " + std::to_string(Index)); };

    FLog = new TIWLabel(this);
    FLog->SetName("LOG");
    FLog->SetBounds(10, 80, 370, 300);
    FLog->SetParent(this);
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
    FEntries.push_back(Event + ": ASYNCMENU=" + std::to_string(FAsync->SelectedIndex()) +
                       " SUBMITMENU=" + std::to_string(FSubmit->SelectedIndex()));
    std::string Text;
    for (const std::string& E : FEntries) Text += (Text.empty() ? "" : " | ") + E;
    FLog->SetCaption(Text);
  }

  TPEXIPhoneMenu* FAsync;
  TPEXIPhoneMenu* FSubmit;
  TIWLabel* FLog;
  int FServerTaps = 0;
  std::vector<std::string> FEntries;
};

const testforms::TTestForm MenuForm = testforms::Register<TMenuForm>("menu");

}  // namespace
