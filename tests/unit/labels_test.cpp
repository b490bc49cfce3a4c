// The phone, SMS, e-mail and location labels: their link addresses (one
// table of cases for all four), the link tag, the asynchronous rewrite of
// text and address, the maps setting, decimal points under a comma locale,
// and the design-time preview.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/ZUdErozoMaps.h"
#include "controls/ZUDErozoEmailLabel.h"
#include "controls/ZUDErozoLocationLabel.h"
#include "controls/ZUDErozoPhoneLabel.h"
#include "controls/ZUDErozoSMSLabel.h"
#include "web/Application.h"

#include "TestLocale.h"

using namespace tapkit;

namespace {

// The start of the map addresses expected below. It holds while the maps settings have their
// initial value, so a test that changes them has to put them back.
const std::string Maps = "https://maps.google.com/maps";

// Members are initialized in the order they are declared, and this order matters: Form is created
// with App as its owner, and Context takes both App and Page, so those two have to stand before
// their users.
class Labels : public ::testing::Test {
 public:
  Labels() : Form(new TIWAppForm(&App)), Context(&App, Page) { App.SetActiveForm(Form); }

  // Makes a label owned by the form and also placed on it. The name matters beyond lookup: in
  // capitals it becomes the element id the tests search for.
  template <class L>
  L* Add(const std::string& Name) {
    auto* X = new L(Form);
    X->SetName(Name);
    X->SetParent(Form);
    return X;
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TIWPageContext40 Page;
  TIWCompContext Context;
};

// Lists only what the class itself publishes, without inherited properties. The order is kept, so
// the comparisons check the order as well as the names.
std::vector<std::string> OwnProperties(const TClass& C) {
  std::vector<std::string> Names;
  for (const TPropInfo& P : C.OwnProperties()) Names.push_back(P.Name);
  return Names;
}

}  // namespace

TEST_F(Labels, InitialValuesAndPublishedProperties) {
  auto* Phone = Add<TPEXIPhonePhoneLabel>("Phone1");
  auto* Sms = Add<TPEXIPhoneSMSLabel>("Sms1");
  auto* Mail = Add<TPEXIPhoneEmailLabel>("Mail1");
  auto* Place = Add<TPEXIPhoneLocationLabel>("Place1");
  EXPECT_EQ(Phone->Caption(), "Telephone number");
  EXPECT_EQ(Sms->Caption(), "SMS number");
  EXPECT_EQ(Mail->Caption(), "Email");
  EXPECT_EQ(Place->Caption(), "Location");
  // The element type is spelled out because the four pointers have different types, and a plain
  // braced list could not be deduced to their common base.
  for (TPEXIPhoneLinkLabel* L : std::initializer_list<TPEXIPhoneLinkLabel*>{Phone, Sms, Mail, Place}) {
    EXPECT_EQ(L->BGColor(), clNone);
    // The framework label's own caption stays unused.
    EXPECT_EQ(L->TIWLabel::Caption(), "");
    EXPECT_TRUE(L->ClassType().InheritsFrom(TIWLabel::StaticClass()));
  }
  EXPECT_TRUE(Mail->Body().IsEmpty());
  EXPECT_EQ(Place->Latitude(), 0);
  EXPECT_EQ(Place->DestinationLongitude(), 0);

  EXPECT_EQ(OwnProperties(TPEXIPhonePhoneLabel::StaticClass()),
            (std::vector<std::string>{"Caption", "TelephoneNumber"}));
  EXPECT_EQ(OwnProperties(TPEXIPhoneSMSLabel::StaticClass()), (std::vector<std::string>{"Caption", "SMSNumber"}));
  EXPECT_EQ(OwnProperties(TPEXIPhoneEmailLabel::StaticClass()),
            (std::vector<std::string>{"BCCAddress", "Body", "Caption", "CCAddress", "EmailAddress", "Subject"}));
  EXPECT_EQ(OwnProperties(TPEXIPhoneLocationLabel::StaticClass()),
            (std::vector<std::string>{"Caption", "Destination", "DestinationLatitude", "DestinationLongitude",
                                      "Latitude", "Location", "Longitude"}));
  // The label's Caption takes the place of the framework's in the streamed list.
  const TPropInfo* Caption = TPEXIPhonePhoneLabel::StaticClass().FindProperty("Caption");
  // An assertion that ends the test, because the pointer is dereferenced on the next line.
  ASSERT_NE(Caption, nullptr);
  EXPECT_EQ(std::get<std::string>(Caption->Get(*Phone)), "Telephone number");
  for (const char* Name : {"TPEXIPhonePhoneLabel", "TPEXIPhoneSMSLabel", "TPEXIPhoneEmailLabel",
                           "TPEXIPhoneLocationLabel"}) {
    // Created without an owner, so the unique_ptr is the one to free it.
    std::unique_ptr<TComponent> Made(CreateComponent(Name, nullptr));
    ASSERT_NE(Made, nullptr) << Name;
    EXPECT_EQ(Made->ClassName(), Name);
  }
}

TEST_F(Labels, EverySetterSendsAnUpdate) {
  auto* Mail = Add<TPEXIPhoneEmailLabel>("Mail1");
  auto* Place = Add<TPEXIPhoneLocationLabel>("Place1");
  std::string Head, Body;
  // The first full page sends the labels' initial state. What a later response contains is then
  // due to the change made in its callback; the text of this page is not looked at.
  App.RenderPage(Head, Body);
  // Id is the element expected in the response. Keeping it with each change lets one loop serve
  // both labels.
  struct TCase {
    const char* What;
    std::string Id;
    std::function<void()> Change;
  };
  const TCase Cases[] = {
      {"caption", "MAIL1", [&] { Mail->SetCaption("x"); }},
      {"address", "MAIL1", [&] { Mail->SetEmailAddress("x"); }},
      {"copy", "MAIL1", [&] { Mail->SetCCAddress("x"); }},
      {"blind copy", "MAIL1", [&] { Mail->SetBCCAddress("x"); }},
      {"subject", "MAIL1", [&] { Mail->SetSubject("x"); }},
      {"body", "MAIL1", [&] { Mail->SetBody(TStringList{"a"}); }},
      {"location", "PLACE1", [&] { Place->SetLocation("x"); }},
      {"latitude", "PLACE1", [&] { Place->SetLatitude(1); }},
      {"longitude", "PLACE1", [&] { Place->SetLongitude(1); }},
      {"destination", "PLACE1", [&] { Place->SetDestination("x"); }},
      {"destination latitude", "PLACE1", [&] { Place->SetDestinationLatitude(1); }},
      {"destination longitude", "PLACE1", [&] { Place->SetDestinationLongitude(1); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each round replaces the handler under the same name. C is captured by reference, which holds
    // because the callback runs within the same round.
    App.RegisterCallBack("FORM.Change", [&](TStringList&) { C.Change(); });
    // The token field repeats the "t" the application was constructed with.
    const TRequestResult R = App.ExecuteCallBack(
        {{std::string(formfield::CallBack), "FORM.Change"}, {std::string(formfield::Token), "t"}});
    ASSERT_EQ(R.Status, 200) << R.Message;
    EXPECT_NE(R.Body.find("<control id=\"" + C.Id + "\""), std::string::npos) << R.Body;
  }
  // Setting the body copies the lines; the given list stays the caller's.
  TStringList Lines{"one", "two"};
  Mail->SetBody(Lines);
  Lines.Add("three");
  // Two lines, not three: a line added to the caller's list afterwards does not reach the label.
  // The "a" set in the table above is gone too, so SetBody replaces and does not append.
  EXPECT_EQ(Mail->Body().Count(), 2);
}

TEST_F(Labels, LinkAddresses) {
  struct TCase {
    const char* What;
    // A function rather than a finished label, so that each label exists only while its own case
    // runs.
    std::function<TPEXIPhoneLinkLabel*(Labels&)> Make;
    std::string Href;
    std::string Text;  // the link text with the caption as set
  };
  // Takes the texts and returns a function that makes the label later. The inner lambda copies
  // what it captures; references to these parameters would dangle once the table row is built.
  const auto Phone = [](std::string Caption, std::string Number) {
    return [=](Labels& T) -> TPEXIPhoneLinkLabel* {
      auto* L = T.Add<TPEXIPhonePhoneLabel>("L");
      L->SetCaption(Caption);
      L->SetTelephoneNumber(Number);
      return L;
    };
  };
  const auto Sms = [](std::string Caption, std::string Number) {
    return [=](Labels& T) -> TPEXIPhoneLinkLabel* {
      auto* L = T.Add<TPEXIPhoneSMSLabel>("L");
      L->SetCaption(Caption);
      L->SetSMSNumber(Number);
      return L;
    };
  };
  struct TMail {
    std::string Caption, To, CC, BCC, Subject;
    std::vector<std::string> Body;
  };
  // The address is "mailto:" and the recipient, then cc, bcc, subject and body in that order, with
  // empty fields left out. The first one present is introduced by "?" and the others by "&", so a
  // subject without a recipient gives "mailto:?subject=...". Each body line ends in %0A, the last
  // one too: "Hi" and "Bye" become Hi%0ABye%0A.
  const auto Mail = [](TMail M) {
    return [=](Labels& T) -> TPEXIPhoneLinkLabel* {
      auto* L = T.Add<TPEXIPhoneEmailLabel>("L");
      L->SetCaption(M.Caption);
      L->SetEmailAddress(M.To);
      L->SetCCAddress(M.CC);
      L->SetBCCAddress(M.BCC);
      L->SetSubject(M.Subject);
      for (const std::string& Line : M.Body) L->Body().Add(Line);
      return L;
    };
  };
  // The default values let a table row stop after the last field it cares about; a row with only a
  // location has no destination and zero coordinates.
  struct TPlace {
    std::string Caption = {}, Location = {};
    double Lat = 0, Lon = 0;
    std::string Destination = {};
    double DLat = 0, DLon = 0;
  };
  // At either end a text wins over coordinates, and the pair (0, 0) counts as not given, though a
  // single zero is a real coordinate. A start alone gives "?q=", a start and a destination give
  // "?saddr=" and "&daddr=". A destination without a start gives an empty address, not half a
  // route.
  const auto Place = [](TPlace P) {
    return [=](Labels& T) -> TPEXIPhoneLinkLabel* {
      auto* L = T.Add<TPEXIPhoneLocationLabel>("L");
      L->SetCaption(P.Caption);
      L->SetLocation(P.Location);
      L->SetLatitude(P.Lat);
      L->SetLongitude(P.Lon);
      L->SetDestination(P.Destination);
      L->SetDestinationLatitude(P.DLat);
      L->SetDestinationLongitude(P.DLon);
      return L;
    };
  };
  // Phone numbers go into the address as they stand, while mail fields and place texts are
  // percent-encoded by UTF-8 byte: é becomes %C3%A9, a space %20, and a comma stays. Coordinates
  // have at most 15 significant digits, so 2/3 ends in 667, and very small or large ones take an
  // exponent, 0.00001 as 1E-5.
  const TCase Cases[] = {
      {"number as it stands", Phone("Call", "+49 (30) 1234-5"), "tel:+49 (30) 1234-5", "Call"},
      {"empty caption shows the number", Phone("", "555"), "tel:555", "555"},
      {"empty number", Phone("Call", ""), "tel:", "Call"},
      {"sms", Sms("", "+1 555"), "sms:+1 555", "+1 555"},
      {"empty sms number", Sms("Text us", ""), "sms:", "Text us"},
      {"address only", Mail({"", "a@b.example", "", "", "", {}}), "mailto:a@b.example", "a@b.example"},
      {"subject only", Mail({"Mail", "", "", "", "Hello there", {}}), "mailto:?subject=Hello%20there", "Mail"},
      {"two-line body", Mail({"Mail", "a@b", "", "", "", {"Hi", "Bye"}}), "mailto:a@b?body=Hi%0ABye%0A", "Mail"},
      {"one empty body line", Mail({"Mail", "a@b", "", "", "", {""}}), "mailto:a@b?body=%0A", "Mail"},
      // Query values are percent-encoded: an "&" or "=" in one stays in it.
      {"& in a subject", Mail({"Mail", "a@b", "", "", "Tom & Jerry&x=1", {}}),
       "mailto:a@b?subject=Tom%20%26%20Jerry%26x%3D1", "Mail"},
      {"# ? + % and UTF-8", Mail({"Mail", "a@b", "", "", "#1? 1+1=2, 5% \u00e9t\u00e9", {}}),
       "mailto:a@b?subject=%231%3F%201%2B1%3D2,%205%25%20%C3%A9t%C3%A9", "Mail"},
      {"body lines encoded", Mail({"Mail", "a@b", "", "", "", {"Tea & cake", "#2"}}),
       "mailto:a@b?body=Tea%20%26%20cake%0A%232%0A", "Mail"},
      {"addresses keep @ and ,", Mail({"Mail", "a@b", "c@d,e@f", "g+h@i", "", {}}),
       "mailto:a@b?cc=c@d,e@f&bcc=g%2Bh@i", "Mail"},
      {"every field, in order", Mail({"Mail", "a@b", "c@d", "e@f", "S", {"x"}}),
       "mailto:a@b?cc=c@d&bcc=e@f&subject=S&body=x%0A", "Mail"},
      {"blind copy and body", Mail({"Mail", "a@b", "", "e@f", "", {"x"}}), "mailto:a@b?bcc=e@f&body=x%0A", "Mail"},
      {"location only", Place({"", "Alexanderplatz, Berlin"}), Maps + "?q=Alexanderplatz,%20Berlin",
       "Alexanderplatz, Berlin"},
      {"a place with & and #", Place({"", "Q&A Caf\u00e9 #1", 0, 0, "B&B"}),
       Maps + "?saddr=Q%26A%20Caf%C3%A9%20%231&daddr=B%26B", "Q&A Caf\u00e9 #1"},
      {"coordinates only", Place({"", "", 52.5, 13.25}), Maps + "?q=52.5, 13.25", ""},
      {"negative coordinates", Place({"Here", "", -33.8568, -151.2153}), Maps + "?q=-33.8568, -151.2153", "Here"},
      {"one coordinate zero", Place({"Here", "", 0, 13.25}), Maps + "?q=0, 13.25", "Here"},
      {"tiny coordinate", Place({"Here", "", 0.00001, 1e20}), Maps + "?q=1E-5, 1E20", "Here"},
      {"15 digits", Place({"Here", "", 1.0 / 3, 2.0 / 3}), Maps + "?q=0.333333333333333, 0.666666666666667",
       "Here"},
      {"start (0, 0) counts as absent", Place({"Here", "", 0, 0}), "", "Here"},
      {"route by text", Place({"Go", "Berlin", 0, 0, "Potsdam"}), Maps + "?saddr=Berlin&daddr=Potsdam", "Go"},
      {"route by coordinates", Place({"Go", "", 52.5, 13.25, "", 52.4, 13.05}),
       Maps + "?saddr=52.5, 13.25&daddr=52.4, 13.05", "Go"},
      {"destination wins over its coordinates", Place({"Go", "", 52.5, 13.25, "Potsdam", 52.4, 13.05}),
       Maps + "?saddr=52.5, 13.25&daddr=Potsdam", "Go"},
      {"location wins over the start coordinates", Place({"Go", "Berlin", 52.5, 13.25, "", 52.4, 13.05}),
       Maps + "?saddr=Berlin&daddr=52.4, 13.05", "Go"},
      {"destination (0, 0) counts as absent", Place({"Go", "Berlin", 0, 0, "", 0, 0}), Maps + "?q=Berlin", "Go"},
      {"destination without a start", Place({"Go", "", 0, 0, "Potsdam", 52.4, 13.05}), "", "Go"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    TPEXIPhoneLinkLabel* L = C.Make(*this);
    EXPECT_EQ(L->GetHref(), C.Href);
    EXPECT_EQ(L->DisplayText(), C.Text);
    // The tag is checked as well as the getter, since the address has to reach the link's href
    // unchanged.
    std::unique_ptr<TIWHTMLTag> Tag = L->RenderHTML(Context);
    EXPECT_EQ(Tag->Params().GetValue("href"), C.Href);
    // The cases share the name "L" and the same form, so each label goes before the next one is
    // made.
    delete L;
  }
}

TEST_F(Labels, LinkTagHoldsTheTextAndNothingElse) {
  auto* L = Add<TPEXIPhonePhoneLabel>("Phone1");
  L->SetTelephoneNumber("555");
  // Markup and an entity in one caption: if the label escaped its text, the "<" or the "&" would
  // come out changed in the tag.
  L->SetCaption("<b>Call</b> &amp; talk");
  std::unique_ptr<TIWHTMLTag> Tag = L->RenderHTML(Context);
  EXPECT_EQ(Tag->Tag(), "A");
  // Without a background color there is no style of the label's own.
  EXPECT_EQ(Tag->Params().Count(), 1);
  ASSERT_EQ(Tag->Contents().Count(), 1);
  // The text in the tag ends in a carriage return that is not part of the caption.
  EXPECT_EQ(*Tag->Contents().TextAt(0), "<b>Call</b> &amp; talk\r");
  // The link works without script: rendering it adds no script file and no start-up procedure to
  // the page, and registers no callback for the label.
  EXPECT_TRUE(Page.ScriptFiles().empty());
  EXPECT_TRUE(Page.InitProcs().empty());
  EXPECT_FALSE(App.HasCallBack("PHONE1.DoOnAsync"));

  L->SetBGColor(0x3366CC);
  Tag = L->RenderHTML(Context);
  // The low byte of the color is red, so 0x3366CC has red CC, green 66 and blue 33 and is written
  // in the reverse order, #CC6633.
  EXPECT_EQ(Tag->Params().GetValue("style"), "background-color:#CC6633;");
}

TEST_F(Labels, PagePlacesTheLinkWithItsBackground) {
  auto* L = Add<TPEXIPhoneEmailLabel>("Mail1");
  L->SetEmailAddress("a@b");
  L->SetSubject("Q&A");
  // Left, top, width and height, which come back in this order in the style of the finished page.
  L->SetBounds(10, 20, 200, 30);
  L->SetBGColor(0x3366CC);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  // The framework's position follows the background as a declaration of
  // its own; the subject's "&" is percent-encoded, so no entity is needed.
  EXPECT_NE(Body.find("<A href=\"mailto:a@b?subject=Q%26A\" style=\"background-color:#CC6633;position:absolute;"
                      "left:10px;top:20px;width:200px;height:30px;\" id=\"MAIL1\">Email\r</A>"),
            std::string::npos)
      << Body;
}

TEST_F(Labels, AsyncUpdateRewritesTextAndAddress) {
  struct TCase {
    TPEXIPhoneLinkLabel* Label;
    std::string Type, Script;
  };
  auto* Phone = Add<TPEXIPhonePhoneLabel>("Phone1");
  // Quotes in the number would end the script's string early. They are expected with a backslash
  // there, while the address itself is not percent-encoded.
  Phone->SetTelephoneNumber("555 \"1\"");
  auto* Sms = Add<TPEXIPhoneSMSLabel>("Sms1");
  Sms->SetCaption("");
  Sms->SetSMSNumber("777");
  auto* Mail = Add<TPEXIPhoneEmailLabel>("Mail1");
  Mail->SetEmailAddress("a@b");
  Mail->Body().Add("line");
  auto* Place = Add<TPEXIPhoneLocationLabel>("Place1");
  Place->SetCaption("Line one\nline two </script>");
  Place->SetLocation("Berlin");
  // Each script looks its element up by id and does nothing if the page has none, then sets text
  // and address together. Its lines end in a carriage return alone. In the last case the line
  // break becomes \n and the closing tag <\/script>, so that neither breaks the string or the
  // script block around it.
  const TCase Cases[] = {
      {Phone, "TPEXIPHONEPHONELABEL",
       "var el = document.getElementById(\"PHONE1\");\rif (el){\r  el.innerHTML = \"Telephone number\";\r"
       "  el.href = \"tel:555 \\\"1\\\"\";\r}\r"},
      {Sms, "TPEXIPHONESMSLABEL",
       "var el = document.getElementById(\"SMS1\");\rif (el){\r  el.innerHTML = \"777\";\r  el.href = \"sms:777\";\r}\r"},
      {Mail, "TPEXIPHONEEMAILLABEL",
       "var el = document.getElementById(\"MAIL1\");\rif (el){\r  el.innerHTML = \"Email\";\r"
       "  el.href = \"mailto:a@b?body=line%0A\";\r}\r"},
      // Texts are escaped for the script string; the page still takes the
      // caption as markup.
      {Place, "TPEXIPHONELOCATIONLABEL",
       "var el = document.getElementById(\"PLACE1\");\rif (el){\r  el.innerHTML = \"Line one\\nline two <\\/script>\";\r"
       "  el.href = \"" + Maps + "?q=Berlin\";\r}\r"},
  };
  // RenderAsync is called directly here and not from within a request, so the application is bound
  // by hand, until the end of the test.
  TIWApplication::TBinding Bind(&App);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Type);
    // The response gathers scripts from one label to the next. Without clearing it, the count of 1
    // would fail from the second case on.
    App.CallBackResponse().Clear();
    // The update has two parts: the returned tag carries id and type, while the script that does
    // the work is added to the application's response.
    std::unique_ptr<TIWXMLTag> Tag = C.Label->RenderAsync(Context);
    ASSERT_NE(Tag, nullptr);
    EXPECT_EQ(Tag->Tag(), "control");
    EXPECT_EQ(Tag->Params().GetValue("id"), C.Label->HTMLName());
    EXPECT_EQ(Tag->Params().GetValue("type"), C.Type);
    ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
    // Inside the CDATA section the script's quotes, "<" and "&" can stand in the XML response
    // without entities.
    EXPECT_EQ(App.CallBackResponse().Scripts()[0], "<![CDATA[" + C.Script + "]]>");
  }
}

TEST_F(Labels, AsyncRequestSendsTheChangedLabelOnly) {
  auto* Phone = Add<TPEXIPhonePhoneLabel>("Phone1");
  // Stays untouched on the same form, so that the last check can show it is left out of the
  // response. The cast to void only quiets the warning about an unused variable.
  auto* Other = Add<TPEXIPhoneSMSLabel>("Sms1");
  (void)Other;
  std::string Head, Body;
  App.RenderPage(Head, Body);
  App.RegisterCallBack("FORM.Change", [&](TStringList&) {
    Phone->SetCaption("Ring");
    Phone->SetTelephoneNumber("123");
  });
  const TRequestResult R =
      App.ExecuteCallBack({{std::string(formfield::CallBack), "FORM.Change"}, {std::string(formfield::Token), "t"}});
  ASSERT_EQ(R.Status, 200) << R.Message;
  EXPECT_NE(R.Body.find("<control id=\"PHONE1\" type=\"TPEXIPHONEPHONELABEL\""), std::string::npos) << R.Body;
  // Both setters ran in one callback, and the new text and address are found side by side in one
  // script.
  EXPECT_NE(R.Body.find("el.innerHTML = \"Ring\";\r  el.href = \"tel:123\";"), std::string::npos) << R.Body;
  EXPECT_EQ(R.Body.find("SMS1"), std::string::npos) << R.Body;
}

TEST_F(Labels, MapsWebAddressIsASetting) {
  // The settings are shared by the whole program, so a copy is kept and put back before the test
  // ends; the expected map addresses of other tests depend on it.
  const TMapsSettings Saved = MapsSettings();
  TMapsSettings Local = Saved;
  Local.WebAddress = "http://127.0.0.1:9/maps";
  SetMapsSettings(Local);
  auto* Place = Add<TPEXIPhoneLocationLabel>("Place1");
  Place->SetLocation("X");
  EXPECT_EQ(Place->GetParameter(), "http://127.0.0.1:9/maps?q=X");
  SetMapsSettings(Saved);
  // The same label gives the first address again, so the setting is read each time the address is
  // built and not kept from its creation.
  EXPECT_EQ(Place->GetParameter(), Maps + "?q=X");
}

namespace {
using LabelsCommaLocale = testlocale::CommaLocale;
}  // namespace

TEST_F(LabelsCommaLocale, CoordinatesKeepTheirPoint) {
  char Probe[16];
  std::snprintf(Probe, sizeof Probe, "%.1f", 0.5);
  // Under a locale with a decimal point the test would pass without showing anything, so it stops
  // here unless printf really writes a comma.
  ASSERT_STREQ(Probe, "0,5");  // the locale is in force
  TIWApplication App{"s", "t"};
  // The label has no form and no parent; building the address needs neither.
  auto* Place = new TPEXIPhoneLocationLabel(&App);
  Place->SetLatitude(52.5);
  Place->SetLongitude(-13.25);
  Place->SetDestinationLatitude(1.5e-7);
  Place->SetDestinationLongitude(2);
  // A comma separates latitude from longitude, so a decimal comma would make the pair unreadable.
  // The small value checks that the exponent form keeps its point as well.
  EXPECT_EQ(Place->GetParameter(), Maps + "?saddr=52.5, -13.25&daddr=1.5E-7, 2");
}

// ---------------------------------------------------------------------------
// Design-time preview

namespace {

class LabelPreview : public ::testing::Test {
 protected:
  // Owner is declared before L, so it exists when the label is created with it. It is switched to
  // design mode before a test paints.
  LabelPreview() : L(new TPEXIPhoneEmailLabel(&Owner)) {
    Owner.SetDesigning(true);
    L->SetBounds(0, 0, 120, 24);
    L->WebFont().SetColor(0x0000FF);
    L->WebFont().SetSize(12);
  }

  // Pixels of the font color.
  int Ink() {
    TCanvas& C = L->Canvas();
    int N = 0;
    // Adds 1 for each pixel that has exactly the font color. Pixels blended at the edge of a
    // letter do not count, so the result is a lower bound on what was drawn.
    for (int Y = 0; Y < C.Height(); ++Y)
      for (int X = 0; X < C.Width(); ++X) N += C.Pixel(X, Y) == 0x0000FF;
    return N;
  }

  TComponent Owner{nullptr};
  TPEXIPhoneEmailLabel* L;
};

}  // namespace

TEST_F(LabelPreview, TextFromTheCornerOnTheBackground) {
  L->SetCaption("");
  // With no caption the label shows its address, so this is the text whose width is measured
  // below.
  L->SetEmailAddress("a@b.example");
  L->IWPaint();
  TCanvas& C = L->Canvas();
  EXPECT_EQ(C.Font().Color, 0x0000FF);
  EXPECT_EQ(C.Font().Size, 12);
  // No background color: the brush is left as it is (white).
  EXPECT_EQ(C.Brush().Color, clWhite);
  // A loose bound instead of an exact count, since the number of pixels depends on the font.
  EXPECT_GT(Ink(), 10);
  // The address is drawn from the top left corner: ink in the first columns
  // and rows, nothing past the text's width.
  const int W = C.TextWidth("a@b.example");
  // Collects over the rows whether one of the first four columns holds ink; a single such pixel is
  // enough.
  bool Left = false;
  for (int Y = 0; Y < C.Height(); ++Y) {
    for (int X = 0; X < 4; ++X) Left |= C.Pixel(X, Y) != clWhite;
    // One column past the measured width is left out of the check; everything to the right of it
    // has to be white.
    for (int X = W + 1; X < C.Width(); ++X) EXPECT_EQ(C.Pixel(X, Y), clWhite) << X << "," << Y;
  }
  EXPECT_TRUE(Left);

  L->SetBGColor(0x00FFFF);
  L->SetCaption("A caption much longer than the label is wide");
  // Paints over the first picture on the same canvas, so the background also has to cover the old
  // text.
  L->IWPaint();
  EXPECT_GT(Ink(), 10);
  // The whole client area takes the background; the text is clipped to it.
  for (int Y = 0; Y < C.Height(); ++Y) EXPECT_NE(C.Pixel(C.Width() - 1, Y), clWhite);
  // The bottom right corner is free of text and shows the exact background color: 0x00FFFF is red
  // and green, yellow.
  EXPECT_EQ(C.Pixel(C.Width() - 1, C.Height() - 1), 0x00FFFF);
  // The long caption has not widened the canvas; it still has the 120 pixels set in the fixture.
  EXPECT_EQ(C.Width(), 120);
}
