// The spinner: the wheels each mode makes (items, selections, date wheel
// indexes), 12- and 24-hour times, month names by locale, refreshes that
// keep working when the developer edited the wheels, the posted indexes
// and the date or time they imply, the last changed wheel, the page text,
// the asynchronous update, the preview and the served wheel script.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ZUDErozoSpinner.h"
#include "rtl/Streaming.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;
using testtext::Has;
using testtext::LeadingText;

namespace {

// 21 September 2026, 13:05:07, for every test.
class Spinner : public ::testing::Test {
 protected:
  // The clock has to be fixed before the spinner is created, because the constructor takes the
  // date, the time and the first year from it. The form is made in the body, after App, Page and
  // Context exist.
  Spinner() {
    SetClock([] { return EncodeDateTime(2026, 9, 21, 13, 5, 7, 0); });
    Form = new TIWAppForm(&App);
    S = new TPEXIPhoneSpinner(Form);
    S->SetName("Spin1");
    S->SetParent(Form);
    App.SetActiveForm(Form);
  }
  // The clock and the format settings are global, not part of the fixture. Without this reset, the
  // fixed time and the German month names set by one test would reach the tests after it.
  ~Spinner() override {
    SetClock({});
    SetFormatSettings(DefaultFormatSettings());
  }

  // Besides returning the style and script text, this checks the outer shape on each call: a DIV
  // with two items, the text and then the hidden input.
  std::string Render() {
    std::unique_ptr<TIWHTMLTag> Tag = S->RenderHTML(Context);
    EXPECT_EQ(Tag->Tag(), "DIV");
    EXPECT_EQ(Tag->Contents().Count(), 2);
    return LeadingText(*Tag);
  }

  // The selected index of every wheel.
  std::vector<int> Selections() const {
    std::vector<int> V;
    for (int I = 0; I < S->Slots().Count(); ++I) V.push_back(S->Slots().Items(I)->SelectedIndex());
    return V;
  }

  // The selected text of every wheel.
  std::vector<std::string> Selected() const {
    std::vector<std::string> V;
    for (int I = 0; I < S->Slots().Count(); ++I) {
      const TIPhoneSpinnerSlot& W = *S->Slots().Items(I);
      // Reads the item at the selected index without a check, so it suits only wheels that have
      // items. Tests with an empty wheel use Selections() instead.
      V.push_back(W.Items()[W.SelectedIndex()]);
    }
    return V;
  }

  // Numbers are not padded, so the fixture's day reads 2026-9-21. The date comes from the
  // spinner's property, not from its wheels, which lets a test see when the two differ.
  std::string DateText() const {
    const TDateParts P = DecodeDateTime(S->Date());
    return std::to_string(P.Year) + "-" + std::to_string(P.Month) + "-" + std::to_string(P.Day);
  }

  // Not padded either: five past one in the afternoon reads 13:5:0.
  std::string TimeText() const {
    const TDateParts P = DecodeDateTime(S->Time());
    return std::to_string(P.Hour) + ":" + std::to_string(P.Minute) + ":" + std::to_string(P.Second);
  }

  TIWApplication App{"s", "t"};
  TIWAppForm* Form;
  TPEXIPhoneSpinner* S;
  TIWPageContext40 Page;
  TIWCompContext Context{&App, Page};
};

}  // namespace

TEST_F(Spinner, ConstructorDefaults) {
  EXPECT_EQ(S->Mode(), smDefault);
  EXPECT_EQ(S->MonthFormat(), mfmm);
  EXPECT_EQ(S->TimeFormat(), tm24Hour);
  // The range starts at the clock's year and reaches ten years on, which makes eleven items in the
  // year wheel.
  EXPECT_EQ(S->YearFrom(), 2026);
  EXPECT_EQ(S->YearTo(), 2036);
  EXPECT_DOUBLE_EQ(S->Date(), EncodeDateTime(2026, 9, 21, 13, 5, 7, 0));
  // Both properties start from the same full value, so Date has a time part and Time has a date
  // part.
  EXPECT_DOUBLE_EQ(S->Time(), S->Date());
  EXPECT_EQ(S->Slots().Count(), 0);
  EXPECT_EQ(S->Width(), 250);
  EXPECT_EQ(S->Height(), 214);
  EXPECT_EQ(S->SlotIndex(), 0);
  // Each index tells which wheel holds the month, the day or the year; -1 means that there is no
  // such wheel.
  EXPECT_EQ((std::vector<int>{S->MIndex(), S->DIndex(), S->YIndex()}), (std::vector<int>{-1, -1, -1}));
}

TEST_F(Spinner, PresetsMakeTheWheelsOfEachMode) {
  struct TCase {
    TPEXSpinnerMode Mode;
    TPEXTimeFormat Format;
    std::vector<std::string> Firsts, Lasts;  // first and last item of each wheel
    std::vector<int> Counts, Selections;
    int M, D, Y;
  };
  // Selections are positions, not values. The 21st is index 20 and September is index 8, since
  // both wheels start at 1, while hours in 24-hour form start at 0, so 13 is index 13. In 12-hour
  // form 13:05 is 1 PM: hour index 0 and PM index 1. The last three numbers are the wheels of
  // month, day and year, so 1, 0, 2 stands for day, month, year.
  const std::vector<TCase> Cases{
      {smDateDMY, tm24Hour, {"1", "01", "2026"}, {"31", "12", "2036"}, {31, 12, 11}, {20, 8, 0}, 1, 0, 2},
      {smDateYMD, tm24Hour, {"2026", "01", "1"}, {"2036", "12", "31"}, {11, 12, 31}, {0, 8, 20}, 1, 2, 0},
      {smDateMDY, tm24Hour, {"01", "1", "2026"}, {"12", "31", "2036"}, {12, 31, 11}, {8, 20, 0}, 0, 1, 2},
      {smTimeHMS, tm24Hour, {"0", "00", "00"}, {"23", "59", "59"}, {24, 60, 60}, {13, 5, 7}, -1, -1, -1},
      {smTimeHM, tm24Hour, {"0", "00"}, {"23", "59"}, {24, 60}, {13, 5}, -1, -1, -1},
      {smTimeHMS, tm12Hour, {"1", "00", "00", "AM"}, {"12", "59", "59", "PM"}, {12, 60, 60, 2}, {0, 5, 7, 1},
       -1, -1, -1},
      {smTimeHM, tm12Hour, {"1", "00", "AM"}, {"12", "59", "PM"}, {12, 60, 2}, {0, 5, 1}, -1, -1, -1},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(TPEXSpinnerModeNames()[C.Mode] + " " + TPEXTimeFormatNames()[C.Format]);
    // Going through the default mode lets the time format change while no preset is active. The
    // wheels are then built under the new format by the second mode change, not refreshed from the
    // previous case.
    S->SetMode(smDefault);
    S->SetTimeFormat(C.Format);
    S->SetMode(C.Mode);
    ASSERT_EQ(S->Slots().Count(), static_cast<int>(C.Counts.size()));
    for (int I = 0; I < S->Slots().Count(); ++I) {
      const TIPhoneSpinnerSlot& W = *S->Slots().Items(I);
      EXPECT_EQ(W.Items().Count(), C.Counts[I]) << "wheel " << I;
      EXPECT_EQ(W.Items()[0], C.Firsts[I]) << "wheel " << I;
      EXPECT_EQ(W.Items()[W.Items().Count() - 1], C.Lasts[I]) << "wheel " << I;
      EXPECT_EQ(W.Alignment(), taCenter);
    }
    EXPECT_EQ(Selections(), C.Selections);
    EXPECT_EQ((std::vector<int>{S->MIndex(), S->DIndex(), S->YIndex()}), (std::vector<int>{C.M, C.D, C.Y}));
  }

  // The developer's wheels stay as they are, and the date indexes go.
  S->SetMode(smDateDMY);
  S->Slots().Items(0)->Items().Add("mine");
  S->SetMode(smDefault);
  EXPECT_EQ(S->Slots().Count(), 3);
  // 31 days plus the added item. Had the switch to the default mode rebuilt or cleared the wheels,
  // the extra item would be gone.
  EXPECT_EQ(S->Slots().Items(0)->Items().Count(), 32);
  EXPECT_EQ(S->DIndex(), -1);
}

TEST_F(Spinner, MonthTextsFollowTheFormatAndTheServersLocale) {
  // Only March is changed, at index 2. January and December keep their default names, so the cases
  // also show that each text is looked up by its own month.
  TFormatSettings German = DefaultFormatSettings();
  German.ShortMonthNames[2] = "Mär";
  German.LongMonthNames[2] = "März";
  SetFormatSettings(German);
  S->SetMode(smDateMDY);
  // This reference is used across the format changes below, so a refresh has to refill the wheel's
  // own list and not put another one in its place.
  const TStringList& Months = S->Slots().Items(0)->Items();
  const std::vector<std::pair<TPEXMonthFormat, std::vector<std::string>>> Cases{
      {mfm, {"1", "3", "12"}},
      {mfmm, {"01", "03", "12"}},
      {mfmmm, {"Jan", "Mär", "Dec"}},
      {mfmmmm, {"January", "März", "December"}},
  };
  for (const auto& [Format, Texts] : Cases) {
    S->SetMonthFormat(Format);
    ASSERT_EQ(Months.Count(), 12);
    EXPECT_EQ((std::vector<std::string>{Months[0], Months[2], Months[11]}), Texts);
    // A format change refreshes without touching the selection.
    EXPECT_EQ(S->Slots().Items(0)->SelectedIndex(), 8);
  }
}

TEST_F(Spinner, TwelveHourReadings) {
  S->SetTimeFormat(tm12Hour);
  S->SetMode(smTimeHM);
  // Both midnight and noon read 12, and only the AM/PM wheel tells them apart. From 13 on, 12 is
  // subtracted, so 23:00 reads 11 PM.
  const std::vector<std::pair<TTime, std::vector<std::string>>> Shown{
      {EncodeTime(0, 30, 0, 0), {"12", "30", "AM"}},
      {EncodeTime(12, 30, 0, 0), {"12", "30", "PM"}},
      {EncodeTime(13, 5, 0, 0), {"1", "05", "PM"}},
      {EncodeTime(11, 59, 0, 0), {"11", "59", "AM"}},
      {EncodeTime(23, 0, 0, 0), {"11", "00", "PM"}},
  };
  for (const auto& [Time, Texts] : Shown) {
    S->SetTime(Time);
    EXPECT_EQ(Selected(), Texts);
  }

  // The way back from indexes to a time. Hour index 11 is the item 12, which means 12 with PM and
  // 0 with AM. Index 0 is 1, so with PM it gives 13. There is no seconds wheel in this mode, and
  // the seconds come out as 0.
  const std::vector<std::pair<std::string, std::string>> Posted{
      {"11^30^1", "12:30:0"}, {"11^30^0", "0:30:0"}, {"0^5^1", "13:5:0"}, {"10^0^1", "23:0:0"}, {"4^59^0", "5:59:0"}};
  for (const auto& [Value, Time] : Posted) {
    S->SetValue(Value);
    EXPECT_EQ(TimeText(), Time) << Value;
  }

  // Seconds come from the third wheel; the AM/PM wheel is then the fourth.
  S->SetMode(smTimeHMS);
  S->SetValue("11^30^15^1");
  EXPECT_EQ(TimeText(), "12:30:15");
  EXPECT_EQ(Selected(), (std::vector<std::string>{"12", "30", "15", "PM"}));
}

TEST_F(Spinner, PostedDateMovesTheDateAndReportsTheHighestChangedWheel) {
  S->SetMode(smDateDMY);
  ASSERT_EQ(Selections(), (std::vector<int>{20, 8, 0}));
  TStringList Params;
  std::vector<std::pair<int, int>> Reports;
  // The handler stores the wheel and its index in Reports. SetValue alone does not call it; the
  // test calls DoOnAsyncScrolled where a report is wanted.
  S->OnAsyncScrolled = [&](TObject* Sender, TStringList&, int Slot, int Selected) {
    EXPECT_EQ(Sender, S);
    Reports.emplace_back(Slot, Selected);
  };

  // The post repeats the current indexes, so no wheel counts as changed and SlotIndex keeps its
  // first value.
  S->SetValue("20^8^0");
  EXPECT_EQ(DateText(), "2026-9-21");
  EXPECT_EQ(S->SlotIndex(), 0);

  S->SetValue("20^9^0");
  EXPECT_EQ(DateText(), "2026-10-21");
  EXPECT_EQ(S->SlotIndex(), 1);
  S->DoOnAsyncScrolled(Params);

  // Two wheels changed: the higher one is reported.
  S->SetValue("3^0^4");
  EXPECT_EQ(DateText(), "2030-1-4");
  EXPECT_EQ(S->SlotIndex(), 2);
  S->DoOnAsyncScrolled(Params);
  EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{1, 9}, {2, 4}}));

  // A post that skipped the page's day repair cannot make 31 February.
  S->SetValue("30^1^2");
  EXPECT_EQ(DateText(), "2028-2-29");
  EXPECT_EQ(Selections(), (std::vector<int>{28, 1, 2}));
}

// Only a stale or forged page posts such a text: it changes nothing, and
// the refusal keeps the request's events from running.
TEST_F(Spinner, PostsThatDoNotFitTheWheelsAreRefused) {
  // In this order the first key is the year, so 1^2^3 means 2026 + 1, the third month and the 4th.
  S->SetMode(smDateYMD);
  S->SetValue("1^2^3");
  ASSERT_EQ(DateText(), "2027-3-4");
  const int Slot = S->SlotIndex();
  // An empty text is accepted and changes nothing, as the checks in the loop confirm. It is what
  // the page's hidden field holds before a wheel has stopped.
  S->SetValue("");
  // The texts cover too few and too many keys, empty keys, text that is not a plain whole number,
  // negative numbers, and numbers at or past the range of an int. 12, 11 and 31 are each one past
  // the last index of the month, year and day wheels.
  for (const std::string Bad : {"1^2", "1^2^3^4", "^^", "1^x^3", "1^2^3.5", " 1^2^3", "1^12^3", "11^2^3",
                                "1^2^31", "-1^2^3", "1^2^2147483647", "1^2^99999999999", "^", "1^^3"}) {
    EXPECT_THROW(S->SetValue(Bad), EIWValueRefused) << "\"" << Bad << "\"";
    EXPECT_EQ(DateText(), "2027-3-4") << "\"" << Bad << "\"";
    EXPECT_EQ(Selections(), (std::vector<int>{1, 2, 3})) << "\"" << Bad << "\"";
    // The last changed wheel has to survive a refusal too, or a later callback could report a
    // wheel that did not turn.
    EXPECT_EQ(S->SlotIndex(), Slot);
  }

  // A wheel without items posts an empty key.
  S->SetMode(smDefault);
  // The default mode keeps the three date wheels, so this empty one is the fourth, and a fitting
  // post now ends in a separator with nothing after it. Its selected index stays 0.
  S->Slots().Add();
  S->SetValue("");
  S->SetValue("1^2^3^");
  EXPECT_EQ(Selections(), (std::vector<int>{1, 2, 3, 0}));
}

TEST_F(Spinner, YearOutsideTheRange) {
  S->SetMode(smDateDMY);
  S->SetValue("0^0^4");
  ASSERT_EQ(DateText(), "2030-1-1");
  // 2050 is not on the wheel, which ends at 2036. Day and month move to the new date, but the year
  // wheel stays at 4, where the post above left it.
  S->SetDate(EncodeDate(2050, 5, 6));
  EXPECT_EQ(Selections(), (std::vector<int>{5, 4, 4}));

  // YearTo below YearFrom: no years to choose; the date keeps its own.
  S->SetYearTo(2020);
  EXPECT_EQ(S->Slots().Items(2)->Items().Count(), 0);
  // The key for the empty year wheel is empty. The day and month come from the post, and the year
  // from the date set before, 2050.
  S->SetValue("9^2^");
  EXPECT_EQ(DateText(), "2050-3-10");
}

TEST_F(Spinner, RefreshesKeepTwoAmPmItemsAndNeverFail) {
  S->SetTimeFormat(tm12Hour);
  S->SetMode(smTimeHM);
  // Each pass runs three setters that may refresh the wheels. A refresh that added AM and PM again
  // would leave more than two items in the third wheel. The last pass sets two o'clock in the
  // morning, which is why the loaded copy further down shows AM.
  for (int I = 0; I < 3; ++I) {
    S->SetYearFrom(2000 + I);
    S->SetTime(EncodeTime(I, 0, 0, 0));
    S->SetTimeFormat(tm12Hour);
  }
  ASSERT_EQ(S->Slots().Count(), 3);
  EXPECT_EQ(S->Slots().Items(2)->Items().Count(), 2);

  // Loading a 12-hour spinner: the preset runs in 24 hours, the stored
  // wheels replace it, the later properties refresh them.
  const std::string Saved = WriteComponentsToJSON(*Form);
  TIWAppForm Loaded(&App);
  ReadComponentsFromJSON(Loaded, Saved);
  auto* L = dynamic_cast<TPEXIPhoneSpinner*>(Loaded.FindComponent("Spin1"));
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(L->Slots().Count(), 3);
  EXPECT_EQ(L->Slots().Items(0)->Items().Count(), 12);
  EXPECT_EQ(L->Slots().Items(2)->Items().Count(), 2);
  EXPECT_EQ(L->Slots().Items(2)->SelectedIndex(), 0);

  // A time preset in 24 hours gets its AM/PM wheel when switched to 12.
  S->SetTimeFormat(tm24Hour);
  S->SetMode(smTimeHMS);
  S->SetTime(EncodeTime(15, 0, 0, 0));
  S->SetTimeFormat(tm12Hour);
  // 15:00 becomes 3 PM. The wheel is added as the fourth here, behind the seconds, and not as the
  // third.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"3", "00", "00", "PM"}));
  // Back to 24 hours: the AM/PM wheel stays, the hours are 0 to 23 again.
  S->SetTimeFormat(tm24Hour);
  EXPECT_EQ(S->Slots().Count(), 4);
  EXPECT_EQ(S->Slots().Items(0)->Items().Count(), 24);
  // Four wheels need four keys. The last one says AM, but in 24-hour form it has no say, and hour
  // 16 stands.
  S->SetValue("16^1^2^0");
  EXPECT_EQ(TimeText(), "16:1:2");

  // A date wheel the developer removed is skipped by refreshes, posts and
  // the callback.
  S->SetMode(smDateDMY);
  S->SetValue("0^0^5");
  ASSERT_EQ(S->SlotIndex(), 2);
  // SlotIndex still points to wheel 2 after the deletion, so DoOnAsyncScrolled has to check that
  // the wheel exists before it calls the handler.
  S->Slots().Delete(2);
  std::vector<int> Reported;
  S->OnAsyncScrolled = [&](TObject*, TStringList&, int Slot, int Selected) { Reported = {Slot, Selected}; };
  TStringList Params;
  S->DoOnAsyncScrolled(Params);
  EXPECT_TRUE(Reported.empty()) << "no wheel to report";
  S->SetYearFrom(2010);
  S->SetDate(EncodeDate(2011, 2, 3));
  EXPECT_EQ(Selections(), (std::vector<int>{2, 1}));
  // Two keys fit the two wheels that are left, and both wheels move. The date does not follow,
  // because its year wheel is missing.
  S->SetValue("4^4");
  EXPECT_EQ(Selections(), (std::vector<int>{4, 4}));
  EXPECT_EQ(DateText(), "2011-2-3");
}

TEST_F(Spinner, CopyingAWheel) {
  TIPhoneSpinnerSlot* A = S->Slots().Add();
  TIPhoneSpinnerSlot* B = S->Slots().Add();
  A->SetAlignment(taRightJustify);
  A->SetBGColor(0x123456);
  A->SetEnabled(false);
  A->SetFontColor(0x654321);
  A->Items().Add("one");
  A->Items().Add("two");
  A->SetName("first");
  A->SetSelectedIndex(1);
  A->SetTag(7);
  A->SetVisible(false);

  // Copies the look, the texts, the name and the tag, but not the selected index: A stands at 1
  // and B stays at 0.
  B->Assign(*A);
  EXPECT_EQ(B->Alignment(), taRightJustify);
  EXPECT_EQ(B->BGColor(), 0x123456);
  EXPECT_FALSE(B->Enabled());
  EXPECT_EQ(B->FontColor(), 0x654321);
  EXPECT_EQ(B->Name(), "first");
  EXPECT_EQ(B->Tag(), 7);
  EXPECT_FALSE(B->Visible());
  EXPECT_EQ(B->SelectedIndex(), 0);
  EXPECT_EQ(B->Items().Text(), "one\r\ntwo\r\n");
  // Each keeps its own list.
  A->Items().Add("three");
  B->Items().Delete(0);
  EXPECT_EQ(A->Items().Text(), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(B->Items().Text(), "two\r\n");

  // The display name comes from the position in the collection, not from the name that was copied.
  EXPECT_EQ(B->DisplayName(), "Slot 1");
  EXPECT_EQ(B->Slots(), &S->Slots());
  EXPECT_EQ(S->Slots().Spinner(), S);
  // An object that is not a wheel is refused with an exception, not quietly ignored.
  TStringList NotAWheel;
  EXPECT_THROW(B->Assign(NotAWheel), EConvertError);
}

TEST_F(Spinner, PageText) {
  S->SetWidth(300);
  // The height is not free: after rendering it is 214 again, and the style text uses that value.
  S->SetHeight(50);
  TIPhoneSpinnerSlot* A = S->Slots().Add();
  A->Items().Add("say \"hi\"");
  // The backslash must be doubled, and each </ must be written as <\/, because a browser ends a
  // script block at the first closing script tag, even inside a string.
  A->Items().Add("a\\b</script><b>c</b>");
  A->SetSelectedIndex(1);
  A->SetAlignment(taRightJustify);
  TIPhoneSpinnerSlot* B = S->Slots().Add();
  B->SetEnabled(false);
  // The red part sits in the lowest byte, so 0x0000FF becomes #FF0000 in the page.
  B->SetBGColor(0x0000FF);
  B->SetFontColor(0x00FF00);
  S->ScriptEvents().Scrolled().Add("log(slotIndex);");

  const std::string Text = Render();
  EXPECT_EQ(S->Height(), 214);
  EXPECT_EQ(Page.ScriptFiles(), (std::vector<std::string>{"/js/QVOSPINNER.js"}));
  EXPECT_TRUE(App.HasCallBack("SPIN1.DoOnAsyncScrolled"));

  // The column width is the control's width divided by the number of wheels, 300 / 2 = 150. The
  // second wheel has no text-align line, since no alignment was set for it.
  const std::string Style =
      "<style>\r"
      "  #SPIN1sw-wrapper {\r position:absolute;\r z-index:1000;\r left:0;\r width: 300px;\r"
      " font-family:helvetica, sans-serif;\r text-align:left;\r}\r"
      "#SPIN1sw-slots-wrapper {\r position:relative;\r z-index:999;\r display:block;\r height:214px;\r"
      " padding:0 11px;\r overflow:hidden;\r}\r"
      "#SPIN1sw-slots {\r display:table;\r width:100%;\r}\r"
      "#SPIN1sw-slots div {\r display:table-cell;\r max-width: 150px;\r height:100%;\r padding-top:86px;\r"
      " border-left:2px solid #0d0e0f;\r}\r"
      "#SPIN1sw-slots div:first-child {\r border:0;\r}\r"
      "#SPIN1sw-slots ul {\r padding:0 0 85px 0;\r margin:0;\r list-style:none;\r}\r"
      "#SPIN1sw-slots .sw-0 {\r background-color: #FFFFFF;\r color: #000000;\r text-align:right;\r}\r"
      "#SPIN1sw-slots .sw-1 {\r background-color: #FF0000;\r color: #00FF00;\r}\r"
      "#SPIN1sw-slots .sw-readonly {\r background: #C0C0C0;\r}\r"
      "#SPIN1sw-slots li {\r padding:0 8px;\r height:44px;\r overflow:hidden;\r"
      " font:bold 24px/44px Helvetica,sans-serif;\r}\r"
      "#SPIN1sw-frame {\r position:absolute;\r z-index:1000;\r left:0;\r right:0;\r top:0;\r height:183px;\r"
      " border-width:16px;\r}\r"
      "</style>\r";
  // Each wheel becomes an object of index and text, followed by addSlot with its class names and
  // its selected index. Wheel 1 has no items, which gives an empty object. The client script line
  // goes into cescrolled, and ajaxcall stays empty while no server handler is assigned.
  const std::string Script =
      "<script>\r"
      "SPIN1Obj = new SpinningWheel(\"SPIN1\", 300, \"#CECFE5\", \"#7576B6\", \"#7A8697\", -1, -1, -1);\r"
      " var Slot0 = {0: \"say \\\"hi\\\"\", 1: \"a\\\\b<\\/script><b>c<\\/b>\"};\r"
      "  SPIN1Obj.addSlot(Slot0, \"0 \", 1);\r"
      " var Slot1 = {};\r"
      "  SPIN1Obj.addSlot(Slot1, \"1 readonly\", 0);\r"
      "  SPIN1Obj.cescrolled = function(slotIndex, itemIndex, itemValue){log(slotIndex);\r\n};"
      "  SPIN1Obj.ajaxcall = function(){};\r"
      "\tSPIN1Obj.open();\r"
      "</script>\r";
  EXPECT_EQ(Text, Style + Script);

  // The hidden field has no value until a wheel stops in the page.
  std::unique_ptr<TIWHTMLTag> Tag = S->RenderHTML(Context);
  const TIWMarkupLanguageTag* Input = Tag->Contents().TagAt(1);
  ASSERT_NE(Input, nullptr);
  // The exact count shows that no value attribute is written.
  EXPECT_EQ(Input->Params().Count(), 3);
  EXPECT_EQ(Input->Params().GetValue("ID"), "SPIN1_INPUT");

  // The callback, and a disabled control makes every wheel read-only.
  S->OnAsyncScrolled = [](TObject*, TStringList&, int, int) {};
  S->SetEnabled(false);
  const std::string Async = Render();
  EXPECT_TRUE(Has(Async, "  SPIN1Obj.ajaxcall = function(){processAjaxEvent('onScrolled', " +
                             S->HTMLControlImplementation().GetIWCLName() +
                             ",'SPIN1.DoOnAsyncScrolled',true, null, true);};\r"))
      << Async;
  EXPECT_TRUE(Has(Async, "addSlot(Slot0, \"0 readonly\", 1);\r"));
  EXPECT_TRUE(Has(Async, "addSlot(Slot1, \"1 readonly\", 0);\r"));

  // Without wheels: one column of the full width, an object without wheels.
  S->Slots().Clear();
  const std::string Empty = Render();
  // With no wheels there is nothing to divide the width by, so the full 300 pixels are used.
  EXPECT_TRUE(Has(Empty, "max-width: 300px;\r"));
  EXPECT_FALSE(Has(Empty, "addSlot"));
  EXPECT_TRUE(Has(Empty, "\tSPIN1Obj.open();\r"));

  TIWPageContext Other;
  TIWCompContext Wrong(&App, Other);
  EXPECT_THROW(S->RenderHTML(Wrong), EInvalidCast);
}

TEST_F(Spinner, AsyncUpdateMovesTheWheelsOnly) {
  TIWApplication::TBinding Bind(&App);
  S->SetMode(smDateDMY);
  std::unique_ptr<TIWXMLTag> Tag = S->RenderAsync(Context);
  ASSERT_NE(Tag, nullptr);
  EXPECT_EQ(Tag->Params().GetValue("type"), "TPEXIPhoneSpinner");
  ASSERT_EQ(App.CallBackResponse().Scripts().size(), 1u);
  // One call for each wheel, joined into a single script. The items and styles are not sent again.
  EXPECT_EQ(App.CallBackResponse().Scripts()[0],
            "<![CDATA[SPIN1Obj.scrollToValue(0, 20);\rSPIN1Obj.scrollToValue(1, 8);\rSPIN1Obj.scrollToValue(2, 0);\r]]>");
}

TEST_F(Spinner, CallBackThroughTheRequestCycle) {
  S->SetMode(smTimeHM);
  // The page is rendered first because rendering registers the callback that the request below
  // names.
  Render();
  std::vector<std::string> Seen;
  S->OnAsyncScrolled = [&](TObject*, TStringList&, int Slot, int Selected) {
    Seen.push_back(TimeText() + " " + std::to_string(Slot) + " " + std::to_string(Selected));
    // Changing the time inside the handler shows the order within a request. The posted value is
    // applied before the event, so the handler sees 14:45, and the wheels are written to the
    // response after it, so that holds 8:00.
    S->SetTime(EncodeTime(8, 0, 0, 0));
  };
  // The spinner's own value has to stay the last field, because the loop below replaces it through
  // Fields.back().
  TFormFields Fields{{std::string(formfield::CallBack), "SPIN1.DoOnAsyncScrolled"},
                     {std::string(formfield::Token), "t"},
                     {std::string(formfield::Sender), "SPIN1"},
                     {std::string(formfield::Changed), "SPIN1,"},
                     {"SPIN1", "14^45"}};
  TRequestResult R = App.ExecuteCallBack(Fields);
  EXPECT_EQ(R.Status, 200) << R.Message;
  EXPECT_EQ(Seen, (std::vector<std::string>{"14:45:0 1 45"}));
  EXPECT_TRUE(Has(R.Body, "SPIN1Obj.scrollToValue(0, 8);\rSPIN1Obj.scrollToValue(1, 0);\r")) << R.Body;

  // A post the wheels cannot hold changes nothing and reaches no handler.
  for (const char* Forged : {"99^x", "-1^0", "24^0", "2147483647^0", "8", "8^0^0", "a^b"}) {
    SCOPED_TRACE(Forged);
    Fields.back().second = Forged;
    R = App.ExecuteCallBack(Fields);
    // A refused value does not fail the request. The answer is still 200, the handler is not
    // called, and the time stays at the 8:00 it set earlier.
    EXPECT_EQ(R.Status, 200) << R.Message;
    EXPECT_EQ(Seen.size(), 1u);
    EXPECT_EQ(TimeText(), "8:0:0");
  }
}

// A read-only wheel does not turn in the page, so a post that turns it is
// forged: it moves nothing and no handler hears of it. Beside a wheel the
// page may turn, its index is left as it was.
TEST_F(Spinner, ReadOnlyWheelTakesNoPostedIndex) {
  for (int W = 0; W < 2; ++W) {
    TIPhoneSpinnerSlot* Slot = S->Slots().Add();
    for (int I = 0; I < 10; ++I) Slot->Items().Add(std::to_string(I));
  }
  S->Slots().Items(1)->SetEnabled(false);
  S->Slots().Items(1)->SetSelectedIndex(2);
  Render();
  std::vector<std::string> Seen;
  S->OnAsyncScrolled = [&](TObject*, TStringList&, int Slot, int Selected) {
    Seen.push_back(std::to_string(Slot) + " " + std::to_string(Selected));
  };
  // Sends one value through the whole request cycle, with the same fields as a wheel stopping in
  // the page.
  const auto Post = [&](const std::string& Value) {
    return App.ExecuteCallBack({{std::string(formfield::CallBack), "SPIN1.DoOnAsyncScrolled"},
                                {std::string(formfield::Token), "t"},
                                {std::string(formfield::Sender), "SPIN1"},
                                {std::string(formfield::Changed), "SPIN1,"},
                                {"SPIN1", Value}});
  };
  // Wheel 0 repeats its index and wheel 1 may not turn, so nothing is left that changed: no event,
  // and no script to move the wheels.
  TRequestResult R = Post("0^7");
  EXPECT_EQ(R.Status, 200);
  EXPECT_TRUE(Seen.empty());
  EXPECT_EQ(Selections(), (std::vector<int>{0, 2}));
  EXPECT_FALSE(Has(R.Body, "scrollToValue")) << R.Body;

  // The index for wheel 0 is taken and the 7 for wheel 1 is dropped. The event names wheel 0,
  // although wheel 1 is the higher one in the post.
  R = Post("4^7");
  EXPECT_EQ(Seen, std::vector<std::string>{"0 4"});
  EXPECT_EQ(Selections(), (std::vector<int>{4, 2}));

  // The page's day repair moves a read-only day wheel after the month: the
  // month counts, and the date puts the day right.
  S->SetYearFrom(2026);
  S->SetDate(EncodeDate(2026, 3, 31));
  S->SetMode(smDateDMY);
  S->Slots().Items(0)->SetEnabled(false);
  // From 31 March the month goes to April. The posted day index is dropped, and the date itself
  // cuts the 31st to the 30th. Wheel 1, the month, is the one reported.
  S->SetValue("29^3^0");
  EXPECT_EQ(DateText(), "2026-4-30");
  EXPECT_EQ(S->SlotIndex(), 1);
}

TEST_F(Spinner, PreviewPaintsTheNameOrOneColumnPerWheel) {
  S->IWPaint();
  TCanvas& C = S->Canvas();
  bool Ink = false;
  // Looks for a single pixel that is not white, so the check does not depend on the font or on
  // where the name is drawn.
  for (int Y = 0; Y < C.Height(); ++Y)
    for (int X = 0; X < C.Width(); ++X) Ink |= C.Pixel(X, Y) != clWhite;
  EXPECT_TRUE(Ink);  // the name, SPIN1's own

  TIPhoneSpinnerSlot* A = S->Slots().Add();
  A->SetBGColor(0x00FF00);
  TIPhoneSpinnerSlot* B = S->Slots().Add();
  B->SetBGColor(0x0000FF);
  B->SetEnabled(false);
  S->SetHeight(100);
  S->IWPaint();
  EXPECT_EQ(S->Height(), 214);
  TCanvas& D = S->Canvas();
  // The height is back at 214, so row 200 is on the canvas. With a width of 250 and two wheels, x
  // = 60 lies in the left column and x = 190 in the right one.
  EXPECT_EQ(D.Pixel(60, 200), 0x00FF00);
  // A disabled wheel is painted in the appearance's colour, and its own background colour is not
  // used.
  EXPECT_EQ(D.Pixel(190, 200), S->Appearance().DisabledBGColor());
}

TEST(SpinnerScript, ServedAtItsURLAsTheScriptFile) {
  const TIWServerInternalFiles::TFile* F = TIWServerInternalFiles::Find("/js/QVOSPINNER.js");
  ASSERT_NE(F, nullptr);
  EXPECT_EQ(F->ResourceName, "IW_JS_QVOSPINNER");
  // Binary mode keeps the bytes as they are on disk, so the comparison is exact on platforms that
  // translate line ends. If the file cannot be opened, Source stays empty and the comparison fails
  // unless the served data is empty too.
  std::ifstream In(TAPKIT_SOURCE_DIR "/runtime/scripts/QVOSPINNER.js", std::ios::binary);
  std::stringstream Source;
  Source << In.rdbuf();
  EXPECT_EQ(F->Data, Source.str());
  EXPECT_EQ(F->Data.find('\r'), std::string_view::npos);
  // The loop variable is unsigned on purpose: where char is signed, a byte from 0x80 up would be
  // negative and pass the test.
  for (unsigned char Ch : F->Data) EXPECT_LT(Ch, 0x80);
}
