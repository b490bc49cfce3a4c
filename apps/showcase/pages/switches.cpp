// On/off switches: default, system and custom colors (the custom one submits
// the page) and a disabled one, with the server's state of each shown after
// every request.
#include "../Showcase.h"

namespace showcase {
namespace {

// Builds four switches in a column from a small table and keeps them in FSwitches, whose order the
// rest of the code relies on. The first two answer a tap asynchronously, the third through
// OnButtonClick, and the fourth is disabled and has no handler. Both kinds of handler end in
// Changed, which logs the tapped switch and has ShowState write the state of all four into one
// label.
class TSwitchesPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("SwitchesTitle", "On/off switches", Page, 10, 10, 300, 24, 18, fsBold);
    struct TKind {
      const char* Name;
      const char* Caption;
      ZUDErozoOnOffButton::TPEXButtonType Type;
    };
    // Rows are 44 apart, so the switches stand at 44, 88, 132 and 176; Top leaves the loop at 220
    // and puts the state label at 226.
    int Top = 44;
    for (const TKind& K : {TKind{"DefaultSwitch", "Default", TPEXIPhoneOnOffButton::btDefault},
                           TKind{"SystemSwitch", "System", TPEXIPhoneOnOffButton::btSystem},
                           TKind{"CustomSwitch", "Custom (submits)", TPEXIPhoneOnOffButton::btCustom},
                           TKind{"DisabledSwitch", "Disabled", TPEXIPhoneOnOffButton::btDefault}}) {
      Form.AddLabel(std::string(K.Name) + "Label", K.Caption, Page, 10, Top + 6, 180, 20, 15, fsBold);
      auto* S = new TPEXIPhoneOnOffButton(&Form);
      S->SetName(K.Name);
      S->SetButtonType(K.Type);
      S->SetBounds(200, Top, 94, 30);
      S->SetParent(Page);
      FSwitches.push_back(S);
      Top += 44;
    }
    // Positions follow the table above: 2 is CustomSwitch and 3 is DisabledSwitch. A row inserted
    // before them would shift these indices and the loop over the first two.
    TPEXIPhoneOnOffButton* Custom = FSwitches[2];
    Custom->Appearance().SetOnBGColor(0x578B2E);
    Custom->Appearance().SetOnBGColorTo(0x90EE90);
    Custom->Appearance().SetOnBorderColor(0x375B1E);
    Custom->SetButtonState(bsOn);
    Custom->OnButtonClick = [this](TObject* Sender) { Changed(Sender); };
    FSwitches[3]->SetEnabled(false);
    for (int i = 0; i < 2; ++i)
      FSwitches[i]->OnAsyncButtonClick = [this](TObject* Sender, TStringList&) { Changed(Sender); };

    FState = Form.AddLabel("SwitchState", "", Page, 10, Top + 6, 300, 40, 13, 0);
    FState->SetRawText(true);
    ShowState();
  }

 private:
  void Changed(TObject* Sender) {
    // The cast is unchecked and holds because Changed is attached to these switches alone.
    auto* S = static_cast<TPEXIPhoneOnOffButton*>(Sender);
    FForm->Log(S->Name() + ": " + (S->ButtonState() == bsOn ? "on" : "off"));
    ShowState();
  }

  // What the server holds, shown after every request that changes it.
  void ShowState() {
    // Each switch gets a span of its own, with an id made from its name: at first the third reads
    // CustomSwitch=on under STATE_CUSTOMSWITCH.
    std::string Text = "Server state:";
    for (const TPEXIPhoneOnOffButton* S : FSwitches)
      Text += " <span class=\"state\" id=\"STATE_" + UpperCase(S->Name()) + "\">" + S->Name() + "=" +
              (S->ButtonState() == bsOn ? "on" : "off") + "</span>";
    FState->SetCaption(Text);
  }

  TShowcaseForm* FForm = nullptr;
  std::vector<TPEXIPhoneOnOffButton*> FSwitches;
  TIWLabel* FState = nullptr;
};

const TShowcasePageRegistrar<TSwitchesPage> Registrar(200, "Switches", "Switches");

}  // namespace
}  // namespace showcase
