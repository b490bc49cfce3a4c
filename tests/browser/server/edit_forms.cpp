// Forms of the edit box's browser tests. Every event writes the server's
// view of the edits (their Text) into the label LOG, so that a test reads
// after a tap what the server took over.
#include <string>
#include <vector>

#include "TestForms.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

// Characters that would end an attribute, a script string or the script.
const std::string kAwkward = "say \"hi\" <b>&amp; \\ back\nslash</script>";

class TEditForm : public TIWAppForm {
 public:
  explicit TEditForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("edits");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    // No event: the clear button empties the field in the page.
    FPlain = AddEdit("PlainEdit", 20, ebtDelete);
    FPlain->SetFocusColor(0xE0FFFF);

    // Submits the page when its button is tapped.
    FSubmit = AddEdit("SubmitEdit", 60, ebtSubmit);
    FSubmit->SetText("to submit");
    FSubmit->OnButtonClick = [this](TObject*) { Log("submit"); };

    // Both events on a clear button: the callback wins, nothing is cleared
    // nor submitted; the developer's line runs first and sees the text.
    FAsync = AddEdit("AsyncEdit", 100, ebtDelete);
    FAsync->SetText("keep me");
    FAsync->ButtonClick().Add("window.seen = text;");
    FAsync->OnButtonClick = [this](TObject*) { Log("async edit submitted"); };
    FAsync->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      Log("async");
      FAwkward->SetText("2: " + kAwkward);
      FHidden->SetVisible(!FHidden->Visible());
      FPlain->Invalidate();
    };

    FAwkward = AddEdit("AwkwardEdit", 140, ebtRefresh);
    FAwkward->SetText(kAwkward);

    FHidden = AddEdit("HiddenEdit", 180, ebtBookmark);
    FHidden->SetText("now you see me");

    auto* Custom = AddEdit("CustomEdit", 220, ebtCustom);
    Custom->SetButtonImageURL("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='20' height='20'/%3E");
    Custom->OnAsyncButtonClick = [this](TObject*, TStringList&) { Log("custom"); };
    AddEdit("BareEdit", 260, ebtCustom);

    auto* Mail = AddEdit("MailEdit", 300, ebtDelete);
    Mail->SetKeyboardType(ktEmail);
    Mail->SetAutoCaptitalize(false);
    auto* Pin = AddEdit("PinEdit", 340, ebtDelete);
    Pin->SetKeyboardType(ktNumeric);
    Pin->SetPasswordPrompt(true);
    Pin->SetMaxLength(4);

    // A hidden region hides its edit, clear button and all.
    auto* Region = new TIWRegion(this);
    Region->SetName("HiddenRegion");
    Region->SetBounds(280, 20, 100, 40);
    Region->SetVisible(false);
    Region->SetParent(this);
    auto* Inside = new TPEXIPhoneEdit(this);
    Inside->SetName("InsideEdit");
    Inside->SetBounds(0, 0, 90, 26);
    Inside->SetText("hidden text");
    Inside->SetParent(Region);

    FLog = testforms::TLog(testforms::AddLogLabel(this, 390, 300));
  }

 private:
  TPEXIPhoneEdit* AddEdit(const std::string& Name, int Top, TPEXEditButtonType Type) {
    auto* E = new TPEXIPhoneEdit(this);
    E->SetName(Name);
    E->SetBounds(20, Top, 250, 26);
    E->SetButtonType(Type);
    E->SetParent(this);
    FEdits.push_back(E);
    return E;
  }

  // "event: PLAINEDIT=[text] ..." with every edit's text.
  void Log(const std::string& Event) {
    std::string Entry = Event + ":";
    for (TPEXIPhoneEdit* E : FEdits)
      if (E != FAwkward) Entry += " " + E->HTMLName() + "=[" + E->Text() + "]";
    FLog.Add(Entry);
  }

  std::vector<TPEXIPhoneEdit*> FEdits;
  TPEXIPhoneEdit* FPlain;
  TPEXIPhoneEdit* FSubmit;
  TPEXIPhoneEdit* FAsync;
  TPEXIPhoneEdit* FAwkward;
  TPEXIPhoneEdit* FHidden;
  testforms::TLog FLog;
};

const testforms::TTestForm EditForm = testforms::Register<TEditForm>("edit");

}  // namespace
