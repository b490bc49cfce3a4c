// Popups placed at the control that opens them: one with a column of
// buttons, one around a region of the page. The server opens them; a
// button or the close mark closes them.
#include "../Showcase.h"

namespace showcase {
namespace {

// Builds two popups, each placed at a button and opened by the server: a tap on the button runs
// its asynchronous handler, which sets the popup to shown and logs that. The first popup offers
// its own list of buttons, and its click handler closes it again. The second takes a region as its
// content, so that region and its controls are built first. The handlers keep plain pointers to
// the controls and a reference to the form, so all of these must live as long as the page can be
// tapped.
class TPopupPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    Form.AddLabel("PopupTitle", "Popups", Page, 10, 10, 300, 24, 18, fsBold);

    TPEXIPhoneButton* Share = Form.AddButton("PopupShare", "Share", Page, 10, 44, 120);
    auto* Actions = new TPEXIPhonePopup(&Form);
    Actions->SetName("SharePopup");
    Actions->SetCaption("Share with");
    Actions->SetPositionType(ptAtControl);
    Actions->SetPositionControl(Share);
    Actions->SetArrowPosition(apTopLeft);
    for (const char* Caption : {"Mail", "Message", "Print"}) Actions->Buttons().Add()->SetCaption(Caption);
    // Items count from 0 in the order added, so 2 is Print; reordering the captions above would
    // disable another button.
    Actions->Buttons().Items(2)->SetEnabled(false);
    Actions->SetParent(Page);
    // One handler serves the whole column and Index tells which button was tapped: 1 logs
    // "SharePopup: Message chosen".
    Actions->OnAsyncButtonClick = [Actions, &Form](TObject*, TStringList&, int Index) {
      Form.Log("SharePopup: " + Actions->Buttons().Items(Index)->Caption() + " chosen");
      Actions->SetShowPopup(false);
    };
    Share->OnAsyncButtonClick = [Actions, &Form](TObject*, TStringList&) {
      Actions->SetShowPopup(true);
      Form.Log("PopupShare: the server opened the popup");
    };

    // The region's controls work inside the panel as anywhere else.
    auto* Settings = new TIWRegion(&Form);
    Settings->SetName("PopupSettings");
    Settings->SetBounds(10, 300, 270, 90);
    Settings->BorderOptions().SetNumericWidth(0);
    Settings->SetParent(Page);
    auto* Label = Form.AddLabel("PopupSettingsLabel", "Notifications", Settings, 10, 34, 150, 20, 15, fsBold);
    Label->Font().SetColor(0xFFFFFF);
    auto* Switch = new TPEXIPhoneOnOffButton(&Form);
    Switch->SetName("PopupSwitch");
    // Measured inside Settings, not on the page: 160 + 94 ends at 254, within the region's width
    // of 270.
    Switch->SetBounds(160, 24, 94, 30);
    Switch->SetParent(Settings);
    Switch->OnAsyncButtonClick = [Switch, &Form](TObject*, TStringList&) {
      Form.Log(std::string("PopupSwitch: ") + (Switch->ButtonState() == bsOn ? "on" : "off"));
    };

    TPEXIPhoneButton* Open = Form.AddButton("PopupOpenSettings", "Settings", Page, 190, 270, 120);
    auto* Panel = new TPEXIPhonePopup(&Form);
    Panel->SetName("SettingsPopup");
    Panel->SetCaption("Settings");
    Panel->SetPositionType(ptAtControl);
    Panel->SetPositionControl(Open);
    Panel->SetArrowPosition(apBottomRight);
    Panel->SetContentRegion(Settings);
    Panel->SetParent(Page);
    Open->OnAsyncButtonClick = [Panel, &Form](TObject*, TStringList&) {
      Panel->SetShowPopup(true);
      Form.Log("PopupOpenSettings: the server opened the panel");
    };
  }
};

const TShowcasePageRegistrar<TPopupPage> Registrar(620, "Popup", "Popups");

}  // namespace
}  // namespace showcase
