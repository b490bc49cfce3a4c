// Forms of the link labels' and the geolocation's browser tests. "labels"
// shows the four labels and a button whose asynchronous tap rewrites them;
// "geolocation" has a button that asks for the location and a label LOG
// that shows, newest last, what the server received.
#include <string>
#include <vector>

#include "TestForms.h"

using namespace tapkit;

namespace {

// The constructor sets up the whole page. The first rendering shows one state of the labels and a
// tap on the button moves each of them to another, so one form covers both full and asynchronous
// output.
class TLabelsForm : public TIWAppForm {
 public:
  explicit TLabelsForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("labels");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* Phone = Place(new TPEXIPhonePhoneLabel(this), "Phone", 10);
    Phone->SetCaption("Call <b>us</b>");
    Phone->SetTelephoneNumber("+1 555 0100");

    // No caption: the number is the link text.
    auto* Sms = Place(new TPEXIPhoneSMSLabel(this), "Sms", 50);
    Sms->SetCaption("");
    Sms->SetSMSNumber("+1 555 0199");

    auto* Mail = Place(new TPEXIPhoneEmailLabel(this), "Mail", 90);
    Mail->SetEmailAddress("team@example.com");
    Mail->SetCCAddress("boss@example.com");
    // The characters &, # and ? have meanings of their own in a URL, so this subject arrives whole
    // in a mail link only when they are escaped.
    Mail->SetSubject("Q&A: #1?");
    Mail->Body().Add("Hello,");
    Mail->Body().Add("see you");
    Mail->SetBGColor(0xE0F0FF);

    auto* Where = Place(new TPEXIPhoneLocationLabel(this), "Where", 130);
    Where->SetCaption("Route");
    Where->SetLocation("Caf\u00e9 & Bar #2, Berlin");
    Where->SetDestination("Potsdam");

    auto* Change = new TPEXIPhoneButton(this);
    Change->SetName("Change");
    Change->SetCaption("Change");
    Change->SetBounds(10, 180, 120, 30);
    Change->SetParent(this);
    // The handler runs long after the constructor has returned, so it captures the label pointers
    // by value; references to these locals would dangle.
    Change->OnAsyncButtonClick = [=](TObject*, TStringList&) {
      Phone->SetCaption("");
      Phone->SetTelephoneNumber("+44 20 7946 0000");
      Sms->SetCaption("Text \"me\"");
      Mail->SetSubject("");
      Mail->SetBody(TStringList{"Only line"});
      Where->SetCaption("");
      // With the address emptied, the coordinates are what is left to name the place, while the
      // destination stays "Potsdam". The negative longitude also covers the sign.
      Where->SetLocation("");
      Where->SetLatitude(52.5);
      Where->SetLongitude(-13.25);
    };
  }

 private:
  // Returns the concrete label type, so that the caller can go on with setters that only that type
  // has.
  template <class L>
  L* Place(L* Label, const std::string& Name, int Top) {
    Label->SetName(Name);
    Label->SetBounds(10, Top, 300, 30);
    Label->SetParent(this);
    return Label;
  }
};

class TGeolocationForm : public TIWAppForm {
 public:
  explicit TGeolocationForm(TComponent* AOwner) : TIWAppForm(AOwner) {
    SetTitle("geolocation");
    ExtraHeader().Add("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\"/>");

    auto* Geo = new TPEXIPhoneGeolocation(this);
    Geo->SetName("Geo");
    Geo->SetTimeOut(3000);
    Geo->SetParent(this);
    // Logs the raw parameter sent under the control's name next to the values passed to the event,
    // so a test can compare the two. The cast relies on Geo being the sole sender of this handler.
    Geo->OnAsyncLocationRetrieved = [this](TObject* Sender, TStringList& Params, const std::string& Location,
                                           double Latitude, double Longitude) {
      Log("retrieved " + Params.Values(static_cast<TPEXIPhoneGeolocation*>(Sender)->HTMLName()) + " => " +
          Location + "; " + FloatToStr(Latitude) + "; " + FloatToStr(Longitude));
    };

    auto* Locate = new TPEXIPhoneButton(this);
    Locate->SetName("Locate");
    Locate->SetCaption("Where am I?");
    Locate->SetBounds(10, 10, 150, 30);
    Locate->SetParent(this);
    Locate->OnAsyncButtonClick = [this, Geo](TObject*, TStringList&) {
      // Logged before the request is made, so "asked" precedes the "retrieved" entry it leads to.
      Log("asked");
      Geo->RetrieveLocation();
    };

    FLog = testforms::TLog(testforms::AddLogLabel(this, 60, 400));
  }

 private:
  void Log(const std::string& Entry) {
    FLog.Add(Entry);
  }

  testforms::TLog FLog;
};

const testforms::TTestForm LabelsForm = testforms::Register<TLabelsForm>("labels");
const testforms::TTestForm GeolocationForm = testforms::Register<TGeolocationForm>("geolocation");

}  // namespace
