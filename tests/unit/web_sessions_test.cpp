// What keeps a session small without changing what it does: parts shared
// until edited, callbacks kept by the name of the control that owns them,
// user-agent texts shared between sessions.
#include <gtest/gtest.h>

#include <string>

#include "controls/ZUDErozoButton.h"
#include "controls/ZUDErozoOnOffButton.h"
#include "rtl/OnDemand.h"
#include "web/Application.h"

#include "TestText.h"

using namespace tapkit;

namespace {

const TIWFont& NewBigFont() {
  auto* Font = new TIWFont();
  Font->SetSize(30);
  return *Font;
}

const TIWFont& BigFont() {
  static const TIWFont& Font = NewBigFont();
  return Font;
}

}  // namespace

TEST(OnDemand, EditingOneHolderLeavesTheSharedDefaultAndOtherHoldersAlone) {
  TOnDemand<TIWFont> A, B;
  EXPECT_EQ(&A.Read(BigFont()), &BigFont());
  A.Edit(BigFont()).SetColor(0x123456);
  EXPECT_EQ(A.Read(BigFont()).Size(), 30);  // a copy of the prototype, then edited
  EXPECT_EQ(A.Read(BigFont()).Color(), 0x123456);
  EXPECT_EQ(BigFont().Color(), clNone);
  EXPECT_EQ(&B.Read(BigFont()), &BigFont());

  TRareString S;
  EXPECT_EQ(S.Get(), "");
  S.Set("x.png");
  EXPECT_EQ(S.Get(), "x.png");
  S.Set("");
  EXPECT_TRUE(S.IsEmpty());
}

TEST(OnDemand, RareVectorEmptiesAndFillsAgain) {
  TRareVector<int> V;
  EXPECT_TRUE(V.Items().empty());
  for (int I : {1, 2, 3}) V.push_back(I);
  V.erase(V.begin() + 1);
  EXPECT_EQ(V.Items(), (std::vector<int>{1, 3}));
  V.pop_back();
  V.erase(V.begin());
  EXPECT_TRUE(V.empty());
  EXPECT_EQ(V.begin(), V.end());
  V.push_back(4);
  EXPECT_EQ(V.back(), 4);
  EXPECT_EQ(V.size(), 1u);
}

namespace {

class Session : public ::testing::Test {
 protected:
  Session() : App("s", "t") {
    App.SetFormFactory([this](TIWApplication& A) {
      Form = new TIWAppForm(&A);
      One = AddButton("One");
      Two = AddButton("Two");
      return Form;
    });
    App.Browser().SetUserAgent(testtext::PhoneUA);
    App.ActiveForm();
  }

  TPEXIPhoneButton* AddButton(const std::string& Name) {
    auto* B = new TPEXIPhoneButton(Form);
    B->SetName(Name);
    B->SetParent(Form);
    B->OnAsyncButtonClick = [this, B](TObject*, TStringList&) { Tapped += B->Name() + ";"; };
    return B;
  }

  std::string Page() {
    std::string Head, Body;
    App.RenderPage(Head, Body);
    return Body;
  }

  int Tap(const std::string& CallBack) { return App.ExecuteCallBack({{"IW_CallBack", CallBack}}).Status; }

  TIWApplication App;
  TIWAppForm* Form = nullptr;
  TPEXIPhoneButton* One = nullptr;
  TPEXIPhoneButton* Two = nullptr;
  std::string Tapped;
};

}  // namespace

// Every part a button shares until edited: editing them on one button shows
// on that one and leaves the other as new.
TEST_F(Session, PartsEditedOnOneControlLeaveTheOthersAsNew) {
  std::string Before = Page();
  One->Font().SetSize(21);
  One->DisabledFont().SetColor(0x0000FF);
  One->Appearance().SetBGColor(0x00FF00);
  One->ScriptEvents().Click().Add("first();");
  One->SetImageURL("one.png");
  One->SetHint("first button");
  const std::string After = Page();
  const auto Part = [](const std::string& Body, const std::string& Id) {
    const size_t From = Body.find("<DIV id=\"" + Id + "\"");
    return Body.substr(From, Body.find("</DIV>", From) - From);
  };
  EXPECT_EQ(Part(After, "TWO"), Part(Before, "TWO"));
  const std::string First = Part(After, "ONE");
  for (const char* Piece : {"font-size: 21px", "#00FF00", "first();", "one.png"})
    EXPECT_TRUE(testtext::Has(First, Piece)) << Piece;
  EXPECT_EQ(Two->Font().Size(), 14);
  EXPECT_EQ(Two->Hint(), "");

  One->SetEnabled(false);
  EXPECT_TRUE(testtext::Has(Part(Page(), "ONE"), "color: #FF0000"));
}

// The switch writes its standard colors into its appearance as it renders:
// a switch of the system kind gets its own, others keep the shared one.
TEST_F(Session, SwitchKindsKeepTheirOwnColors) {
  auto* Plain = new TPEXIPhoneOnOffButton(Form);
  Plain->SetName("Plain");
  Plain->SetParent(Form);
  auto* System = new TPEXIPhoneOnOffButton(Form);
  System->SetName("System");
  System->SetParent(Form);
  System->SetButtonType(TPEXIPhoneOnOffButton::btSystem);
  Page();
  EXPECT_EQ(System->Appearance().OnBGColor(), 24551);
  EXPECT_EQ(std::as_const(*Plain).Appearance().OnBGColor(), 11688489);
  System->SetButtonType(TPEXIPhoneOnOffButton::btDefault);
  Page();
  EXPECT_EQ(System->Appearance().OnBGColor(), 11688489);
}

TEST_F(Session, ControlCallbacksAnswerToThePageNameAndGoWithTheControl) {
  Page();
  ASSERT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 200);
  ASSERT_EQ(Tap("TWO.DoOnAsyncButtonClick"), 200);
  EXPECT_EQ(Tapped, "One;Two;");
  for (const char* Wrong : {"ONE.DoOnAsyncButtonClic", "ONE.DoOnAsyncButtonClickX", "ONEDoOnAsyncButtonClick",
                            "one.DoOnAsyncButtonClick", ".DoOnAsyncButtonClick", "ONE."})
    EXPECT_EQ(Tap(Wrong), 404) << Wrong;

  // A control of the form and one that no component owns: both take their
  // callbacks along (run under the sanitizers, a dangling entry shows).
  auto* Unowned = new TPEXIPhoneButton(nullptr);
  Unowned->SetName("Unowned");
  Unowned->SetParent(Form);
  Page();
  ASSERT_TRUE(App.HasCallBack("UNOWNED.DoOnAsyncButtonClick"));
  delete Unowned;
  delete One;
  EXPECT_FALSE(App.HasCallBack("UNOWNED.DoOnAsyncButtonClick"));
  EXPECT_FALSE(App.HasCallBack("ONE.DoOnAsyncButtonClick"));
  EXPECT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 404);
  EXPECT_EQ(Tap("TWO.DoOnAsyncButtonClick"), 200);
}

// A name has one callback, the last registered, whether a control's or one
// registered by name.
TEST_F(Session, NamedAndControlCallbacksOfOneNameReplaceEachOther) {
  Page();
  bool Named = false;
  App.RegisterCallBack("ONE.DoOnAsyncButtonClick", [&](TStringList&) { Named = true; });
  ASSERT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 200);
  EXPECT_TRUE(Named);
  EXPECT_EQ(Tapped, "");
  Named = false;
  Page();
  ASSERT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 200);
  EXPECT_FALSE(Named);
  EXPECT_EQ(Tapped, "One;");
}

// A renamed control answers to its new page name once a page has shown it.
TEST_F(Session, RenamedControlAnswersToItsNewName) {
  Page();
  One->SetName("First");
  Page();
  ASSERT_EQ(Tap("FIRST.DoOnAsyncButtonClick"), 200);
  EXPECT_EQ(Tapped, "First;");
  EXPECT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 404);
  // Its name given to another control, the old name is that control's.
  TPEXIPhoneButton* Again = AddButton("One");
  Page();
  ASSERT_EQ(Tap("ONE.DoOnAsyncButtonClick"), 200);
  EXPECT_EQ(Tapped, "First;One;");
  EXPECT_EQ(Again->Name(), "One");
}

TEST(Browser, SessionsOfOneBrowserShareItsTextAndEachKeepsItsOwn) {
  TBrowser A, B, C;
  A.SetUserAgent(testtext::PhoneUA);
  B.SetUserAgent(testtext::PhoneUA);
  C.SetUserAgent(testtext::ChromeUA);
  EXPECT_EQ(&A.UserAgent(), &B.UserAgent());
  EXPECT_EQ(C.UserAgent(), testtext::ChromeUA);
  B.SetUserAgent(testtext::ChromeUA);
  EXPECT_EQ(A.UserAgent(), testtext::PhoneUA);
  EXPECT_EQ(B.UserAgent(), testtext::ChromeUA);
  B.SetUserAgent("");
  EXPECT_EQ(B.UserAgent(), "");
  // Past the kinds that are shared, each still reads its own text.
  std::vector<TBrowser> Many(600);
  for (size_t I = 0; I < Many.size(); ++I) Many[I].SetUserAgent("agent " + std::to_string(I));
  for (size_t I = 0; I < Many.size(); ++I) EXPECT_EQ(Many[I].UserAgent(), "agent " + std::to_string(I));
}
