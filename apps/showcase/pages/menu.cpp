// Tab-bar menu: four tabs with badges at the bottom of the page. A tap
// marks the tab at once and the server takes it over (and clears that tab's
// badge); a button has the server raise the Mail badge, in place.
#include "../Showcase.h"

namespace showcase {
namespace {

// A white 24 px icon drawn from one SVG path (the tab images are data URLs,
// so the page needs no files of its own).
std::string Icon(const char* Path) {
  return std::string("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                     "viewBox='0 0 24 24'%3E%3Cpath fill='%23fff' d='") +
         Path + "'/%3E%3C/svg%3E";
}

class TMenuPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("MenuTitle", "Tab-bar menu", Page, 10, 10, 300, 24, 18, fsBold);
    Form.AddLabel("MenuHelp", "Tap a tab: it is marked at once and the server reads its badge. "
                              "New mail raises the Mail badge from the server.",
                  Page, 10, 40, 300, 48, 13, 0);

    FMenu = new TPEXIPhoneMenu(&Form);
    FMenu->SetName("TabMenu");
    FMenu->SetParent(Page);
    struct TTab {
      const char* Caption;
      const char* Path;
    };
    for (const TTab& T : {TTab{"Favorites", "M12 2l3 6.6 7 .7-5.3 4.8 1.5 7L12 17.5 5.8 21.1l1.5-7L2 9.3l7-.7z"},
                          TTab{"Recents", "M12 2a10 10 0 1 0 0 20 10 10 0 0 0 0-20zm1 5v5.4l4 2.4-1 1.7-5-3V7z"},
                          TTab{"Contacts", "M12 12a5 5 0 1 0 0-10 5 5 0 0 0 0 10zm0 2c-4 0-9 2-9 6v2h18v-2c0-4-5-6-9-6z"},
                          TTab{"Mail", "M2 5h20v14H2zm2 2v.5l8 5 8-5V7l-8 5z"}}) {
      TIPhoneMenuItem* Item = FMenu->Items().Add();
      Item->SetCaption(T.Caption);
      Item->SetImage(Icon(T.Path));
    }
    FMenu->Items().Items(1)->SetIndicatorCaption("1");
    FMenu->Items().Items(1)->SetIndicatorVisible(true);
    FMenu->Items().Items(3)->SetIndicatorCaption(std::to_string(FMail));
    FMenu->Items().Items(3)->SetIndicatorVisible(true);
    FMenu->SetSelectedIndex(0);
    FMenu->OnAsyncItemClick = [this](TObject*, TStringList&, int Index) { Selected(Index); };

    TPEXIPhoneButton* Mail = Form.AddButton("NewMailButton", "New mail", Page, 10, 90, 140);
    Mail->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      ++FMail;
      TIPhoneMenuItem* Item = FMenu->Items().Items(3);
      Item->SetIndicatorCaption(std::to_string(FMail));
      Item->SetIndicatorVisible(true);
      FForm->Log("NewMailButton: " + std::to_string(FMail) + " unread");
    };

    FState = Form.AddLabel("MenuState", "", Page, 10, 136, 300, 34, 13, 0);
    ShowState();
  }

 private:
  void Selected(int Index) {
    if (Index < 0 || Index >= FMenu->Items().Count()) return;
    TIPhoneMenuItem* Item = FMenu->Items().Items(Index);
    Item->SetIndicatorVisible(false);
    if (Index == 3) FMail = 0;
    FForm->Log("TabMenu: " + Item->Caption() + " (tab " + std::to_string(Index) + ")");
    ShowState();
  }

  // What the server holds, after every request that changes it.
  void ShowState() {
    const int I = FMenu->SelectedIndex();
    FState->SetCaption("Server: selected tab " + std::to_string(I) + " (" +
                       (I >= 0 && I < FMenu->Items().Count() ? FMenu->Items().Items(I)->Caption() : "none") + ")");
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneMenu* FMenu = nullptr;
  TIWLabel* FState = nullptr;
  int FMail = 2;
};

const TShowcasePageRegistrar<TMenuPage> Registrar(320, "Menu", "Menu");

}  // namespace
}  // namespace showcase
