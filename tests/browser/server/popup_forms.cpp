// Forms of the popup's browser tests. "popup" has a menu of buttons shown
// from the start (the last one disabled), a panel around a region that the server opens, and a
// probe whose tap writes the server's view of both into the label LOG;
// "popup-placement" has one popup of each arrow position at one control,
// "popup-nested" the same at controls inside a region and a page flip;
// "popup-names" two popups whose names differ by a button index.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

// On Parent, a popup of each arrow position at Anchor, named Prefix + its
// position word; all shown but the one at Hidden.
void AddPopupsAt(TIWAppForm* Form, TIWContainer* Parent, const std::string& Prefix, TIWCustomControl* Anchor,
                 int Hidden = -1) {
  for (int P = apTopLeft; P <= apRightBottom; ++P) {
    const std::string& Word = GetPosition(static_cast<TIWArrowPosition>(P));
    auto* Popup = new TPEXIPhonePopup(Form);
    Popup->SetName(Prefix + Word);
    Popup->SetArrowPosition(static_cast<TIWArrowPosition>(P));
    Popup->SetPositionType(ptAtControl);
    Popup->SetPositionControl(Anchor);
    Popup->SetShowCloseButton(false);
    Popup->Buttons().Add()->SetCaption(Word);
    Popup->SetShowPopup(P != Hidden);
    Popup->SetParent(Parent);
  }
}

class TPopupForm : public TIWAppForm {
 public:
  explicit TPopupForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("popups");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    FLog = testforms::TLog(testforms::AddLogLabel(this, 700, 100));

    FMenu = new TPEXIPhonePopup(this);
    FMenu->SetName("Menu");
    FMenu->SetCaption("Choose");
    FMenu->SetBounds(20, 20, 300, 200);
    for (const char* Caption : {"One", "Two", "Three", "Off"}) FMenu->Buttons().Add()->SetCaption(Caption);
    FMenu->Buttons().Items(3)->SetEnabled(false);
    FMenu->SetShowPopup(true);
    FMenu->OnAsyncButtonClick = [this](TObject*, TStringList&, int Index) { Log("button " + std::to_string(Index)); };
    FMenu->SetParent(this);

    // The panel's region holds a label; the server opens the panel.
    auto* Content = new TIWRegion(this);
    Content->SetName("Content");
    Content->SetBounds(0, 600, 240, 80);
    Content->SetColor(0x00FF00);
    Content->SetParent(this);
    auto* Inside = new TIWLabel(this);
    Inside->SetName("Inside");
    Inside->SetCaption("inside the panel");
    Inside->SetBounds(10, 10, 200, 30);
    Inside->SetParent(Content);

    FPanel = new TPEXIPhonePopup(this);
    FPanel->SetName("Panel");
    // Quotes, a backslash and a closing script tag must survive the redraw.
    FPanel->SetCaption("Say \"hi\" \\ </script>");
    FPanel->SetBounds(40, 300, 300, 150);
    FPanel->SetContentRegion(Content);
    FPanel->SetParent(this);

    AddButton("Open", 560, [this] { FPanel->SetShowPopup(true); });
    AddButton("Probe", 620, [this] {
      Log(std::string("Menu=") + (FMenu->ShowPopup() ? "shown" : "hidden") +
          " Panel=" + (FPanel->ShowPopup() ? "shown" : "hidden"));
    });
  }

 private:
  void AddButton(const std::string& Name, int Top, std::function<void()> Action) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Name);
    B->SetBounds(250, Top, 120, 30);
    B->SetParent(this);
    B->OnAsyncButtonClick = [Action](TObject*, TStringList&) { Action(); };
  }

  void Log(const std::string& Entry) {
    FLog.Add(Entry);
  }

  testforms::TLog FLog;
  TPEXIPhonePopup* FMenu;
  TPEXIPhonePopup* FPanel;
};

class TPlacementForm : public TIWAppForm {
 public:
  explicit TPlacementForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("popup placement");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    auto* Anchor = new TPEXIPhoneButton(this);
    Anchor->SetName("Anchor");
    Anchor->SetCaption("Anchor");
    Anchor->SetBounds(150, 400, 90, 40);
    Anchor->SetParent(this);
    AddPopupsAt(this, this, "At", Anchor);
  }
};

// Anchors inside other containers: a button in a bordered region and one
// on the front face of a page flip, each with a popup of every arrow
// position on the form; and popups inside the region at the face's button,
// so that the panel's own container differs from the form as well.
class TNestedPlacementForm : public TIWAppForm {
 public:
  explicit TNestedPlacementForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("popup placement in containers");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* Box = new TIWRegion(this);
    Box->SetName("Box");
    Box->SetBounds(30, 150, 330, 200);
    Box->BorderOptions().SetNumericWidth(3);
    Box->SetParent(this);
    TPEXIPhoneButton* InBox = AddAnchor("InBox", Box, 110, 80);

    auto* Holder = new TIWRegion(this);
    Holder->SetName("Holder");
    Holder->SetBounds(0, 500, 390, 250);
    Holder->BorderOptions().SetNumericWidth(0);
    Holder->SetParent(this);
    auto* Flip = new TPEXIPhonePageFlip(this);
    Flip->SetName("Flip");
    Flip->SetParent(Holder);
    auto* Front = new TPEXIPhoneRegion(this);
    Front->SetName("Front");
    Front->SetParent(Holder);
    auto* Back = new TPEXIPhoneRegion(this);
    Back->SetName("Back");
    Back->SetParent(Holder);
    Flip->SetFrontRegion(Front);
    Flip->SetBackRegion(Back);
    TPEXIPhoneButton* OnFace = AddAnchor("OnFace", Front, 140, 100);

    // The bottom-left ones start hidden and are shown in the page.
    AddPopupsAt(this, this, "InBox", InBox, apBottomLeft);
    AddPopupsAt(this, this, "OnFace", OnFace, apBottomLeft);
    AddPopupsAt(this, Box, "BoxToFace", OnFace, apBottomLeft);
  }

 private:
  TPEXIPhoneButton* AddAnchor(const std::string& Name, TIWContainer* Parent, int Left, int Top) {
    auto* B = new TPEXIPhoneButton(this);
    B->SetName(Name);
    B->SetCaption(Name);
    B->SetBounds(Left, Top, 110, 30);
    B->SetParent(Parent);
    return B;
  }
};

// "Pop" with three buttons, shown, and "Pop2", whose name is the first's
// plus a button index, which the button Open shows through the server.
class TPopupNamesForm : public TIWAppForm {
 public:
  explicit TPopupNamesForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("popup names");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");
    FLog = testforms::TLog(testforms::AddLogLabel(this, 700, 100));
    std::vector<TPEXIPhonePopup*> Popups;
    int Top = 20;
    for (const auto& [Name, Count] : {std::pair<std::string, int>{"Pop", 3}, {"Pop2", 1}}) {
      auto* Popup = new TPEXIPhonePopup(this);
      Popup->SetName(Name);
      Popup->SetBounds(20, Top, 300, 200);
      for (int i = 0; i < Count; ++i) Popup->Buttons().Add()->SetCaption(Name + " " + std::to_string(i));
      Popup->OnAsyncButtonClick = [this, Name](TObject*, TStringList&, int Index) {
        FLog.Add(Name + " " + std::to_string(Index));
      };
      Popup->SetParent(this);
      Popups.push_back(Popup);
      Top += 300;
    }
    Popups[0]->SetShowPopup(true);
    auto* Open = new TPEXIPhoneButton(this);
    Open->SetName("Open");
    Open->SetCaption("Open");
    Open->SetBounds(250, 600, 120, 30);
    Open->SetParent(this);
    Open->OnAsyncButtonClick = [Second = Popups[1]](TObject*, TStringList&) { Second->SetShowPopup(true); };
  }

 private:
  testforms::TLog FLog;
};

const testforms::TTestForm PopupForm = testforms::Register<TPopupForm>("popup");
const testforms::TTestForm PlacementForm = testforms::Register<TPlacementForm>("popup-placement");
const testforms::TTestForm NamesForm = testforms::Register<TPopupNamesForm>("popup-names");
const testforms::TTestForm NestedPlacementForm = testforms::Register<TNestedPlacementForm>("popup-nested");

}  // namespace
