// The geolocation component: the page text (maps script over https from the
// host setting, the query function, the result and error functions, the
// hidden field), RetrieveLocation, the result-text parsing table, a comma
// locale, and the callback through the request cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoMaps.h"
#include "controls/ZUDErozoGeolocation.h"
#include "web/Application.h"

#include "TestLocale.h"
#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

class Geolocation : public ::testing::Test {
 protected:
  Geolocation() : Form(new TIWAppForm(&App)), G(new TPEXIPhoneGeolocation(Form)), Context(&App, Page) {
    G->SetName("Geo1");
    G->SetParent(Form);
    App.SetActiveForm(Form);
  }
  ~Geolocation() override { SetMapsSettings(Saved); }

  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = G->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Params().GetValue("style"), "display:none;");
    EXPECT_EQ(Tag->Contents().Count(), 2);
    TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
    EXPECT_NE(Input, nullptr);
    if (Input) {
      EXPECT_EQ(Input->Render(), "<INPUT TYPE=\"hidden\" NAME=\"GEO1\" ID=\"GEO1_INPUT\">");
    }
    return LeadingText(*Tag);
  }

  const TMapsSettings Saved = MapsSettings();
  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneGeolocation* G;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

const std::string Ajax =
    "processAjaxEvent('onLocationRetrieved', GEO1IWCL,'GEO1.DoOnAsyncLocationRetrieved',true, null, true);";

}  // namespace

TEST_F(Geolocation, Defaults) {
  EXPECT_EQ(G->TimeOut(), 5000);
  EXPECT_EQ(G->Width(), 175);
  EXPECT_EQ(G->Location(), "");
  EXPECT_EQ(G->Latitude(), 0);
  EXPECT_EQ(G->Longitude(), 0);
  EXPECT_FALSE(G->OnAsyncLocationRetrieved);
  const TClass& C = TPEXIPhoneGeolocation::StaticClass();
  ASSERT_EQ(C.OwnProperties().size(), 1u);
  EXPECT_EQ(C.OwnProperties()[0].Name, "TimeOut");
  EXPECT_EQ(C.OwnProperties()[0].Default, TPropValue(int64_t{5000}));
  std::unique_ptr<TComponent> Made(CreateComponent("TPEXIPhoneGeolocation", nullptr));
  ASSERT_NE(Made, nullptr);
}

TEST_F(Geolocation, PageText) {
  G->SetTimeOut(1234);
  std::string T = Render();
  // No maps script with the page: the first query loads it, over https
  // even on a plain session, from the host setting.
  EXPECT_FALSE(Has(T, " src=")) << T;
  EXPECT_EQ(T.rfind("<script>\rvar GEO1Maps = null, GEO1MapsFailed = false;\rfunction GEO1LoadMaps(again) {\r", 0), 0u)
      << T;
  EXPECT_TRUE(Has(T, "      s.src = \"https://maps.googleapis.com/maps/api/js?sensor=false\";\r")) << T;
  EXPECT_TRUE(Has(T, "function GEO1GetLocation()\r{\r  if (navigator.geolocation) {\r   GEO1LoadMaps(true);\r"
                     "   navigator.geolocation.getCurrentPosition(address_get, address_error, {timeout:1234});\r"
                     "  }\r}\rfunction address_get(pos) {\r"))
      << T;
  EXPECT_TRUE(Has(T, "  GEO1LoadMaps(false).then(function() {\r")) << T;
  EXPECT_TRUE(Has(T, "FindElem(\"GEO1\").value = \"|loc\" + address + \"|lat\" + lat + \"|lon\" + lon;\r"));
  EXPECT_TRUE(Has(T, "geocoder.geocode({\"latLng\": coords}, function(results, status) {\r"));
  EXPECT_TRUE(Has(T, "deliver(\"Address not found: \" + status);\r"));
  EXPECT_TRUE(Has(T, "function address_error(err) {\r  var result = \"Location error \";\r"
                     "  if (err.code == 1) result += \"(not allowed)\";\r"
                     "  else if (err.code == 2) result += \"(server could not locate)\";\r"
                     "  else if (err.code == 3) result += \"(timeout)\";\r"
                     "  else result += \"(no message)\";\r  FindElem(\"GEO1\").value = result;\r"));
  EXPECT_TRUE(T.ends_with("</script>\r<div id=\"GEO1result\">Geo1</div>\r")) << T;
  // Not assigned: no call back, but the callback is registered all the same.
  EXPECT_FALSE(Has(T, "processAjaxEvent"));
  EXPECT_TRUE(App.HasCallBack("GEO1.DoOnAsyncLocationRetrieved"));
  EXPECT_FALSE(Has(T, "ChangedControls"));

  G->OnAsyncLocationRetrieved = [](TObject*, TStringList&, const std::string&, double, double) {};
  App.SetSecure(true);
  T = Render();
  // Both the result and the error call back.
  size_t Count = 0;
  for (size_t At = T.find(Ajax); At != std::string::npos; At = T.find(Ajax, At + 1)) ++Count;
  EXPECT_EQ(Count, 2u) << T;
  EXPECT_TRUE(Has(T, "  FindElem(\"GEO1\").value = result;\r  " + Ajax + "\r}\r</script>\r"));
  EXPECT_TRUE(Has(T, "s.src = \"https://maps.googleapis.com/"));
}

TEST_F(Geolocation, ScriptHostAndKeyAreSettings) {
  TMapsSettings S = Saved;
  S.ScriptHost = "127.0.0.1:9";
  S.APIKey = "k3y-A_b&c d";
  SetMapsSettings(S);
  const std::string T = Render();
  EXPECT_TRUE(Has(T, "s.src = \"https://127.0.0.1:9/maps/api/js?sensor=false&key=k3y-A_b%26c%20d\";\r")) << T;
  // The key goes only where the service needs it.
  EXPECT_EQ(T.find("k3y"), T.rfind("k3y"));
}

TEST_F(Geolocation, RetrieveLocationQueuesTheQuery) {
  G->RetrieveLocation();  // outside a request: nowhere to go, and no harm
  TIWApplication::TBinding Bind(&App);
  G->RetrieveLocation();
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  EXPECT_EQ(App.CallBackResponse().Scripts()[0], "GEO1GetLocation();");
}

TEST_F(Geolocation, ResultTexts) {
  struct TCase {
    const char* Text;
    std::string Location;
    double Latitude, Longitude;
  };
  // Each case starts from Location "Old", (1, 2).
  const TCase Cases[] = {
      {"|locUnter den Linden 1, Berlin|lat52.5169|lon13.3884", "Unter den Linden 1, Berlin", 52.5169, 13.3884},
      {"|locSydney|lat-33.8568|lon-151.2153", "Sydney", -33.8568, -151.2153},
      {"|locTiny|lat1e-7|lon-2.5E-8", "Tiny", 1e-7, -2.5e-8},
      {"|locAddress not found: ZERO_RESULTS|lat10|lon20", "Address not found: ZERO_RESULTS", 10, 20},
      {"|loc|lat0|lon0", "", 0, 0},
      // A missing marker keeps its value.
      {"|locOnly a place", "", 1, 2},
      {"|lat5|lon6", "Old", 5, 6},
      {"|lon6", "Old", 1, 6},
      {"|lat5", "Old", 5, 2},
      {"|locPlace|lon6", "", 1, 6},
      // An address may hold the markers: the last ones are the page's own.
      {"|locA |lat and |lon street|lat3|lon4", "A |lat and |lon street", 3, 4},
      // Errors carry no marker: every value stays.
      {"Location error (not allowed)", "Old", 1, 2},
      {"Location error (server could not locate)", "Old", 1, 2},
      {"Location error (timeout)", "Old", 1, 2},
      {"Location error (no message)", "Old", 1, 2},
      {"", "Old", 1, 2},
      // Numbers that do not read keep every value.
      {"|locX|lat52,5|lon13", "Old", 1, 2},
      {"|locX|lat|lon13", "Old", 1, 2},
      {"|locX|lat1|lonNaN", "Old", 1, 2},
      {"|locX|lat1|lon1e999", "Old", 1, 2},
      {"|locX|lat 1|lon2", "Old", 1, 2},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    G->SetValue("|locOld|lat1|lon2");
    ASSERT_EQ(G->Location(), "Old");
    G->SetValue(C.Text);
    EXPECT_EQ(G->Location(), C.Location);
    EXPECT_EQ(G->Latitude(), C.Latitude);
    EXPECT_EQ(G->Longitude(), C.Longitude);
  }
}

TEST_F(Geolocation, CallBackFiresWithThePostedResult) {
  Render();
  struct TSeen {
    std::string Location;
    double Latitude, Longitude;
    std::string Posted;
  };
  std::vector<TSeen> Seen;
  G->OnAsyncLocationRetrieved = [&](TObject* Sender, TStringList& Params, const std::string& Location, double Lat,
                                    double Lon) {
    EXPECT_EQ(Sender, G);
    Seen.push_back({Location, Lat, Lon, Params.Values("GEO1")});
  };
  const auto Post = [&](const std::string& Value) {
    // The control's own field travels with its event, listed or not.
    const TRequestResult R = App.ExecuteCallBack({{std::string(formfield::CallBack), "GEO1.DoOnAsyncLocationRetrieved"},
                                                  {std::string(formfield::Token), "t"},
                                                  {std::string(formfield::Event), "onLocationRetrieved"},
                                                  {std::string(formfield::Sender), "GEO1"},
                                                  {std::string(formfield::Changed), ""},
                                                  {"GEO1", Value}});
    EXPECT_EQ(R.Status, 200) << R.Message;
    // The component sends no update of its own.
    EXPECT_EQ(R.Body.find("<control"), std::string::npos) << R.Body;
  };
  Post("|locPariser Platz|lat52.516|lon13.378");
  Post("Location error (not allowed)");
  Post("|locX|latgarbage|lon1");
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[0].Location, "Pariser Platz");
  EXPECT_EQ(Seen[0].Latitude, 52.516);
  EXPECT_EQ(Seen[0].Longitude, 13.378);
  // After an error, and after a text that does not read, the previous values.
  for (size_t i : {1u, 2u}) {
    EXPECT_EQ(Seen[i].Location, "Pariser Platz");
    EXPECT_EQ(Seen[i].Latitude, 52.516);
    EXPECT_EQ(Seen[i].Longitude, 13.378);
  }
  EXPECT_EQ(Seen[1].Posted, "Location error (not allowed)");

  // Unassigned: the values are taken over, nothing fires.
  G->OnAsyncLocationRetrieved = nullptr;
  Post("|locZ|lat-1|lon-2");
  EXPECT_EQ(Seen.size(), 3u);
  EXPECT_EQ(G->Location(), "Z");
  EXPECT_EQ(G->Longitude(), -2);
}

namespace {
using GeolocationCommaLocale = testlocale::CommaLocale;
}  // namespace

TEST_F(GeolocationCommaLocale, PointsReadWhateverTheLocale) {
  TIWApplication App{"s", "t"};
  auto* G = new TPEXIPhoneGeolocation(&App);
  G->SetValue("|locHere|lat52.5|lon-13.25");
  EXPECT_EQ(G->Latitude(), 52.5);
  EXPECT_EQ(G->Longitude(), -13.25);
  // The locale's own comma is no decimal point for the page's text.
  G->SetValue("|locThere|lat1,5|lon2");
  EXPECT_EQ(G->Location(), "Here");
  EXPECT_EQ(G->Latitude(), 52.5);
}

// ---------------------------------------------------------------------------
// Design-time preview

TEST(GeolocationPreview, NameCentred) {
  TComponent Owner(nullptr);
  Owner.SetDesigning(true);
  auto* G = new TPEXIPhoneGeolocation(&Owner);
  G->SetName("Finder");
  G->SetHeight(40);
  G->IWPaint();
  TCanvas& C = G->Canvas();
  const int W = C.TextWidth("Finder"), H = C.TextHeight("Finder");
  const TRect Box = Bounds(175 / 2 - W / 2, 40 / 2 - H / 2, W, H);
  int Ink = 0;
  for (int Y = 0; Y < C.Height(); ++Y)
    for (int X = 0; X < C.Width(); ++X) {
      if (C.Pixel(X, Y) == clWhite) continue;
      if (Box.Contains({X, Y}))
        ++Ink;
      else
        ADD_FAILURE() << "ink at " << X << "," << Y << " outside the name's box";
    }
  EXPECT_GT(Ink, 10);
}
