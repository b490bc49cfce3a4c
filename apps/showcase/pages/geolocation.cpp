// Geolocation: a button asks the phone where it is; the server shows the
// address and the coordinates it got back and offers them as a maps link.
// The page works without the maps service: the coordinates still arrive.
#include "../Showcase.h"

namespace showcase {
namespace {

class TGeolocationPage : public TShowcasePage {
 public:
  void Build(TShowcaseForm& Form, TIWRegion* Page) override {
    FForm = &Form;
    Form.AddLabel("GeolocationTitle", "Geolocation", Page, 10, 10, 300, 24, 18, fsBold);

    FGeo = new TPEXIPhoneGeolocation(&Form);
    FGeo->SetName("Finder");
    FGeo->SetParent(Page);
    FGeo->OnAsyncLocationRetrieved = [this](TObject*, TStringList& Params, const std::string& Location,
                                            double Latitude, double Longitude) {
      Retrieved(Params.Values(FGeo->HTMLName()), Location, Latitude, Longitude);
    };

    TPEXIPhoneButton* Ask = Form.AddButton("WhereAmI", "Where am I?", Page, 10, 44, 160);
    Ask->SetButtonType(btRound);
    // Browsers give positions to secure pages only (https, or this machine).
    Ask->ScriptEvents().Click().Add(
        "if (!navigator.geolocation) document.getElementById('WHEREABOUTS').textContent = "
        "'This browser gives no position to this page: open it over https.';");
    Ask->OnAsyncButtonClick = [this](TObject*, TStringList&) {
      FForm->Log("WhereAmI: asking the phone for its position");
      FGeo->RetrieveLocation();
    };

    FWhereabouts = Form.AddLabel("Whereabouts", "Tap the button and allow the page to know where you are.", Page,
                                 10, 90, 300, 90, 15, 0);
    FWhereabouts->SetRawText(true);

    FMap = new TPEXIPhoneLocationLabel(&Form);
    FMap->SetName("OnTheMap");
    FMap->SetCaption("Show it on the map");
    FMap->SetBounds(10, 190, 300, 30);
    FMap->WebFont().SetSize(17);
    FMap->SetVisible(false);
    FMap->SetParent(Page);
  }

 private:
  void Retrieved(const std::string& Posted, const std::string& Location, double Latitude, double Longitude) {
    // An error leaves the last position as it was; the page says what went wrong.
    const bool Failed = Posted.rfind("Location error", 0) == 0;
    // The address comes from outside the program: it is shown as text.
    std::string Text = "<div id=\"GEOSTATUS\">" + HTMLEncode(Failed ? Posted : "Here you are:") + "</div>";
    if (Latitude != 0 || Longitude != 0)
      Text += "<div id=\"GEOADDRESS\">" + HTMLEncode(Location) + "</div><div id=\"GEOCOORDINATES\">" +
              FloatToStr(Latitude) + ", " + FloatToStr(Longitude) + "</div>";
    FWhereabouts->SetCaption(Text);
    FMap->SetLatitude(Latitude);
    FMap->SetLongitude(Longitude);
    FMap->SetVisible(Latitude != 0 || Longitude != 0);
    FForm->Log("Finder: " + (Failed ? Posted : Location + " (" + FloatToStr(Latitude) + ", " + FloatToStr(Longitude) + ")"));
  }

  TShowcaseForm* FForm = nullptr;
  TPEXIPhoneGeolocation* FGeo = nullptr;
  TIWLabel* FWhereabouts = nullptr;
  TPEXIPhoneLocationLabel* FMap = nullptr;
};

const TShowcasePageRegistrar<TGeolocationPage> Registrar(710, "Geolocation", "Geolocation");

}  // namespace
}  // namespace showcase
