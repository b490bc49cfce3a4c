// Link labels: a number for the dialler, one for messages, an e-mail with
// subject and body, and a route in the maps service; a button moves the
// shop, which rewrites the links in place.
#include "../Showcase.h"

namespace showcase {
namespace {

// One index into a fixed table of offices decides what the phone label, the route label and the
// move button show. Build creates the controls and then calls ShowOffice to fill in those three; a
// tap on the button advances the index, calls ShowOffice again and logs the new city. ShowOffice
// writes through the stored pointers, so all three controls must exist before its first call. The
// message and mail labels are set once and do not follow the office.
struct TOffice {
  const char* Name;
  const char* Phone;
  const char* Place;
  const char* Station;
};
constexpr TOffice Offices[] = {
    {"Berlin", "+49 30 555 0100", "Alexanderplatz 1, Berlin", "Berlin Hauptbahnhof"},
    {"Hamburg", "+49 40 555 0100", "Jungfernstieg 1, Hamburg", "Hamburg Hauptbahnhof"},
};

class TLabelsPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("LabelsTitle", "Link labels", Page, 10, 10, 300, 24, 18, fsBold);
    // The links look like the rows of a grouped list.
    TIWLabel* Look = Form.AddLabel(
        "LabelsLook",
        "<style>#LABELSPAGE a { display: block; box-sizing: border-box; padding: 0 12px; "
        "font: 17px/42px Helvetica, Arial, sans-serif; color: #1a5fb4; text-decoration: none; "
        "border: 1px solid #c8c7cc; border-radius: 8px; background-color: #fff; overflow: hidden; "
        "white-space: nowrap; text-overflow: ellipsis; -webkit-tap-highlight-color: rgba(0,0,0,0.1); }</style>",
        Page, 0, 0, 0, 0, 13, 0);
    // The caption is a style element, which has to reach the page as markup. Its #LABELSPAGE
    // selector is the region's name, "Labels" + "Page", in capitals, so the two must change
    // together.
    Look->SetRawText(true);

    FPhone = new TPEXIPhonePhoneLabel(&Form);
    Place(FPhone, "ShopPhone", Page, 44);

    auto* Sms = new TPEXIPhoneSMSLabel(&Form);
    Sms->SetCaption("Text the shop");
    Sms->SetSMSNumber("+49 151 555 0199");
    Place(Sms, "ShopSms", Page, 96);

    auto* Mail = new TPEXIPhoneEmailLabel(&Form);
    Mail->SetCaption("Write to the shop");
    Mail->SetEmailAddress("shop@example.com");
    Mail->SetSubject("Opening hours");
    Mail->Body().Add("Hello,");
    Mail->Body().Add("when are you open on Sunday?");
    Place(Mail, "ShopMail", Page, 148);

    FRoute = new TPEXIPhoneLocationLabel(&Form);
    Place(FRoute, "ShopRoute", Page, 200);

    FMove = Form.AddButton("MoveShop", "", Page, 10, 256, 240);
    FMove->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      // Wraps at the table's end: with two offices the index goes 0, 1, 0.
      FOffice = (FOffice + 1) % std::size(Offices);
      ShowOffice();
      FForm->Log(std::string("MoveShop: the shop is in ") + Offices[FOffice].Name + " now");
    };
    ShowOffice();
  }

 private:
  // The height of 44 matches the style's 42 px line plus two 1 px borders; tops 52 apart leave
  // gaps of 8.
  static void Place(TPEXIPhoneLinkLabel* Label, const char* Name, TIWRegion* Page, int Top) {
    Label->SetName(Name);
    Label->SetBounds(10, Top, 300, 44);
    Label->SetParent(Page);
  }

  void ShowOffice() {
    const TOffice& O = Offices[FOffice];
    FPhone->SetCaption(std::string("Call the shop in ") + O.Name);
    FPhone->SetTelephoneNumber(O.Phone);
    FRoute->SetCaption(std::string("Route from ") + O.Name + " to the station");
    FRoute->SetLocation(O.Place);
    FRoute->SetDestination(O.Station);
    // The button names the office the next tap will choose: while Berlin is shown, it offers
    // Hamburg.
    FMove->SetCaption(std::string("Move the shop to ") + Offices[(FOffice + 1) % std::size(Offices)].Name);
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhonePhoneLabel* FPhone = nullptr;
  TPEXIPhoneLocationLabel* FRoute = nullptr;
  TPEXIPhoneButton* FMove = nullptr;
  size_t FOffice = 0;
};

const TShowcasePageRegistrar<TLabelsPage> Registrar(700, "Labels", "Link labels");

}  // namespace
}  // namespace showcase
