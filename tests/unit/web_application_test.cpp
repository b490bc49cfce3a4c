// The request cycle without HTTP: page rendering, full submits and
// asynchronous callbacks, and what a refused value does to a session.
#include <gtest/gtest.h>

#include <algorithm>

#include "rtl/Streaming.h"
#include "web/Application.h"

using namespace tapkit;

namespace {

// Takes integers only; records what reached it.
class NumberField : public TIWControl {
 public:
  explicit NumberField(TComponent* AOwner, std::vector<std::string>* Log) : TIWControl(AOwner), FLog(Log) {}
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    AContext.AddScriptFile("/js/b.js");
    AContext.AddScriptFile("/js/a.js");
    AContext.AddScriptFile("/js/b.js");
    AContext.AddToInitProc("window.init1 = 1;");
    auto Tag = TIWHTMLTag::CreateTag("DIV");
    TIWMarkupLanguageTag* Input = Tag->Contents().AddTag("INPUT");
    Input->AddStringParam("TYPE", "hidden");
    Input->AddStringParam("NAME", HTMLName());
    return Tag;
  }
  void SetValue(const std::string& AValue) override {
    Value = StrToInt(AValue);
    FLog->push_back("SetValue " + HTMLName() + "=" + AValue);
  }
  void Submit(const std::string& AValue) override { FLog->push_back("Submit " + AValue); }
  int Value = 0;

 private:
  std::vector<std::string>* FLog;
};

class TestForm : public TIWAppForm {
 public:
  TestForm(TComponent* AOwner, std::vector<std::string>* Log) : TIWAppForm(AOwner) {
    A = new NumberField(this, Log);
    A->SetName("A");
    A->SetParent(this);
    B = new NumberField(this, Log);
    B->SetName("B");
    B->SetParent(this);
    Caption = new TIWLabel(this);
    Caption->SetName("Caption");
    Caption->SetParent(this);
  }
  NumberField* A;
  NumberField* B;
  TIWLabel* Caption;
};

class ApplicationTest : public ::testing::Test {
 protected:
  ApplicationTest() : App("session", "token") {
    App.SetFormFactory([this](TIWApplication& A) { return Form = new TestForm(&A, &Log); });
    std::string Head, Body;
    App.RenderPage(Head, Body);
  }
  TFormFields Callback(std::string Name, TFormFields More = {}) {
    TFormFields F = {{"IW_CallBack", std::move(Name)}, {"IW_Event", "onClick"}};
    F.insert(F.end(), More.begin(), More.end());
    return F;
  }
  std::vector<std::string> Log;
  TIWApplication App;
  TestForm* Form = nullptr;
};

TEST_F(ApplicationTest, PageListsScriptFilesOnceInOrderAndIWCLObjects) {
  std::string Head, Body;
  App.RenderPage(Head, Body);
  // The runtime under its content-hashed URL; files that are no internal
  // file's as they were asked for.
  const size_t Runtime = Head.find("src=\"" + TIWServerInternalFiles::VersionedURL("/$/tapkit.js") + "\""),
               B = Head.find("src=\"/js/b.js\""),
               A = Head.find("src=\"/js/a.js\"");
  EXPECT_EQ(TIWServerInternalFiles::VersionedURL("/$/tapkit.js").find("/$/tapkit.js?v="), 0u);
  ASSERT_NE(Runtime, std::string::npos);
  ASSERT_NE(B, std::string::npos);
  ASSERT_NE(A, std::string::npos);
  EXPECT_LT(Runtime, B);
  EXPECT_LT(B, A);
  EXPECT_EQ(Head.find("/js/b.js", B + 16), std::string::npos);
  EXPECT_NE(Body.find("var AIWCL = IW.control(\"A\");"), std::string::npos);
  EXPECT_NE(Body.find("name=\"IW_Token\" value=\"token\""), std::string::npos);
  EXPECT_NE(Body.find("id=\"A\""), std::string::npos);
  // Each control's init code is guarded on its own.
  const size_t First = Body.find("window.init1 = 1;");
  ASSERT_NE(First, std::string::npos);
  EXPECT_NE(Body.find("window.init1 = 1;", First + 1), std::string::npos);
}

TEST_F(ApplicationTest, SubmitAppliesListedValuesThenCallsTheSender) {
  TRequestResult R = App.ExecuteSubmit(
      {{"IW_Action", "B"}, {"IW_ActionParam", "go"}, {"IW_Changed", "A,"}, {"A", "7"}, {"B", "9"}});
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Log, (std::vector<std::string>{"SetValue A=7", "Submit go"}));
  EXPECT_EQ(Form->B->Value, 0);  // not listed: not applied
}

TEST_F(ApplicationTest, RefusedValueAnswers400NamingTheControlAndKeepsEarlierValues) {
  bool Ran = false;
  App.RegisterCallBack("B.DoIt", [&](TStringList&) { Ran = true; });
  TRequestResult R = App.ExecuteCallBack(Callback("B.DoIt", {{"IW_Changed", "A,B,"}, {"A", "5"}, {"B", "five"}}));
  EXPECT_EQ(R.Status, 400);
  EXPECT_NE(R.Message.find("B"), std::string::npos);
  EXPECT_EQ(Form->A->Value, 5);
  EXPECT_FALSE(Ran);
  // The session goes on.
  R = App.ExecuteCallBack(Callback("B.DoIt", {{"IW_Changed", "B,"}, {"B", "6"}}));
  EXPECT_EQ(R.Status, 200);
  EXPECT_TRUE(Ran);
  EXPECT_EQ(Form->B->Value, 6);

  R = App.ExecuteSubmit({{"IW_Action", "A"}, {"IW_Changed", "A"}, {"A", "x"}});
  EXPECT_EQ(R.Status, 400);
  EXPECT_NE(Log.back(), "Submit ");
}

// A page sends a post again when its answer was lost (a proxy's 502, a
// dropped connection): it must get the answer the first run gave, and no
// value or event may be applied twice.
TEST_F(ApplicationTest, ResentPostIsAnsweredWithoutRunningAgain) {
  int Runs = 0;
  App.RegisterCallBack("A.DoIt", [&](TStringList&) {
    ++Runs;
    Form->Caption->SetCaption("run " + std::to_string(Runs));
  });
  auto Post = [&](std::string Page, std::string Seq, std::string A) {
    return App.ExecuteCallBack(
        Callback("A.DoIt", {{"IW_Page", std::move(Page)}, {"IW_Seq", std::move(Seq)}, {"IW_Changed", "A,"}, {"A", A}}));
  };
  const TRequestResult First = Post("p1", "1", "5");
  ASSERT_EQ(First.Status, 200);
  const TRequestResult Again = Post("p1", "1", "5");
  EXPECT_EQ(Again.Body, First.Body);
  EXPECT_EQ(Runs, 1);
  EXPECT_EQ(Log, (std::vector<std::string>{"SetValue A=5"}));

  EXPECT_EQ(Post("p1", "2", "6").Status, 200);
  EXPECT_EQ(Runs, 2);
  // A late copy of the first: nothing runs, nothing is updated.
  const TRequestResult Late = Post("p1", "1", "5");
  EXPECT_EQ(Late.Status, 200);
  EXPECT_EQ(Late.Body.find("<control"), std::string::npos);
  EXPECT_EQ(Runs, 2);
  EXPECT_EQ(Form->A->Value, 6);
  // Another page of the session numbers its own posts.
  EXPECT_EQ(Post("p2", "1", "7").Status, 200);
  EXPECT_EQ(Runs, 3);

  // A refused post is refused again the same way, and runs nothing more.
  const TRequestResult Refused = Post("p1", "3", "x");
  ASSERT_EQ(Refused.Status, 400);
  EXPECT_EQ(Post("p1", "3", "x").Message, Refused.Message);
  EXPECT_EQ(Log.size(), 3u);

  // So is a full submit: the second copy calls Submit no more.
  TFormFields Submit = {{"IW_Page", "p2"}, {"IW_Seq", "2"}, {"IW_Action", "B"}, {"IW_ActionParam", "go"}};
  EXPECT_EQ(App.ExecuteSubmit(Submit).Status, 200);
  EXPECT_EQ(App.ExecuteSubmit(Submit).Status, 200);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "Submit go"), 1);

  // A post without the two fields runs as it comes; a malformed one does not run.
  for (const TFormFields& Bad : std::vector<TFormFields>{{{"IW_Page", "p1"}},
                                                         {{"IW_Seq", "4"}},
                                                         {{"IW_Page", "p1"}, {"IW_Seq", "0"}},
                                                         {{"IW_Page", "p1"}, {"IW_Seq", "-4"}},
                                                         {{"IW_Page", "p1"}, {"IW_Seq", "1234567890123456"}},
                                                         {{"IW_Page", "p 1"}, {"IW_Seq", "4"}},
                                                         {{"IW_Page", ""}, {"IW_Seq", "4"}}})
    EXPECT_EQ(App.ExecuteCallBack(Callback("A.DoIt", Bad)).Status, 400) << Bad[0].first << "=" << Bad[0].second;
  EXPECT_EQ(Runs, 3);
  App.ExecuteCallBack(Callback("A.DoIt"));
  App.ExecuteCallBack(Callback("A.DoIt"));
  EXPECT_EQ(Runs, 5);
}

TEST_F(ApplicationTest, PostThatFailsByAnExceptionIsNotRunAgainWhenResent) {
  class TBrokenUpdate : public TIWControl {
   public:
    using TIWControl::TIWControl;
    std::unique_ptr<TIWXMLTag> RenderAsync(TIWCompContext&) override { throw std::runtime_error("broken"); }
  };
  auto* Broken = new TBrokenUpdate(Form);
  Broken->SetParent(Form);
  int Runs = 0;
  App.RegisterCallBack("A.DoIt", [&](TStringList&) {
    ++Runs;
    Broken->Invalidate();
  });
  const TFormFields Post = Callback("A.DoIt", {{"IW_Page", "p1"}, {"IW_Seq", "1"}});
  EXPECT_THROW(App.ExecuteCallBack(Post), std::runtime_error);
  EXPECT_EQ(App.ExecuteCallBack(Post).Status, 500);
  EXPECT_EQ(Runs, 1);
}

TEST_F(ApplicationTest, UnknownCallbackOrSenderIsA404) {
  EXPECT_EQ(App.ExecuteCallBack(Callback("NOPE.DoIt")).Status, 404);
  EXPECT_EQ(App.ExecuteSubmit({{"IW_Action", "NOPE"}}).Status, 404);
}

TEST_F(ApplicationTest, CallbackPostsSenderFieldAndAnswersScriptsThenUpdates) {
  std::string Seen;
  App.RegisterCallBack("A.DoIt", [&](TStringList& Params) {
    Seen = Params.Values("IW_Event");
    TIWApplication::Current()->CallBackResponse().AddJavaScriptToExecute("<![CDATA[first();]]>");
    Form->Caption->SetCaption("x ]]> \"y\"");
    TIWApplication::Current()->CallBackResponse().AddJavaScriptToExecute("second(a < b);");
  });
  // The sender's own field is applied although it is not listed.
  TRequestResult R = App.ExecuteCallBack(Callback("A.DoIt", {{"IW_Sender", "A"}, {"A", "3"}}));
  ASSERT_EQ(R.Status, 200);
  EXPECT_EQ(Form->A->Value, 3);
  EXPECT_EQ(Seen, "onClick");
  const std::string& X = R.Body;
  const size_t Tag = X.find("<control id=\"CAPTION\""), First = X.find("first();"), Second = X.find("second(a < b);"),
               Update = X.find("el.innerHTML");
  ASSERT_NE(Tag, std::string::npos) << X;
  ASSERT_NE(First, std::string::npos) << X;
  ASSERT_NE(Second, std::string::npos) << X;
  ASSERT_NE(Update, std::string::npos) << X;
  EXPECT_LT(Tag, First);
  EXPECT_LT(First, Second);
  EXPECT_LT(Second, Update);
  // The caption's "]]>" cannot close the section early.
  EXPECT_EQ(X.find("x ]]> "), std::string::npos);
  // Values applied from the post are no change to send back.
  EXPECT_EQ(X.find("<control id=\"A\""), std::string::npos);
}

TEST_F(ApplicationTest, DestroyedControlDropsItsCallbacksAndPendingUpdate) {
  App.RegisterCallBack("A.DoIt", [this](TStringList&) {
    Form->Caption->SetCaption("gone");
    delete Form->Caption;
    Form->Caption = nullptr;
  }, Form->A);
  TRequestResult R = App.ExecuteCallBack(Callback("A.DoIt"));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body.find("CAPTION"), std::string::npos);
  delete Form->A;
  EXPECT_FALSE(App.HasCallBack("A.DoIt"));
}

// A tap target that registers its callback as it renders, owned by itself.
class Tapper : public TIWControl {
 public:
  Tapper(TComponent* AOwner, int* Taps) : TIWControl(AOwner), FTaps(Taps) {}
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWCompContext& AContext) override {
    AContext.GetWebApplication()->RegisterCallBack(HTMLName() + ".DoTap", [this](TStringList&) { ++*FTaps; }, this);
    return TIWHTMLTag::CreateTag("DIV");
  }
  // "stale" stands for a value the page could not have sent.
  void SetValue(const std::string& AValue) override {
    if (AValue == "stale") throw EIWValueRefused("stale");
    Value = AValue;
  }
  void Submit(const std::string&) override { ++*FTaps; }
  std::string Value;

 private:
  int* FTaps;
};

// Run these under AddressSanitizer: the faults they catch are reads of
// freed controls, which a plain build may survive.
TEST_F(ApplicationTest, ControlWithoutOwnerTakesItsCallbackAlongWhenDeleted) {
  int Taps = 0;
  auto* T = new Tapper(nullptr, &Taps);
  T->SetName("Loose");
  T->SetParent(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  ASSERT_TRUE(App.HasCallBack("LOOSE.DoTap"));
  ASSERT_EQ(App.ExecuteCallBack(Callback("LOOSE.DoTap")).Status, 200);
  EXPECT_EQ(Taps, 1);
  delete T;
  EXPECT_FALSE(App.HasCallBack("LOOSE.DoTap"));
  EXPECT_EQ(App.ExecuteCallBack(Callback("LOOSE.DoTap")).Status, 404);
  EXPECT_EQ(Taps, 1);
}

TEST_F(ApplicationTest, ControlCreatedAndDeletedInAHandlerLeavesNoChangeNote) {
  App.RegisterCallBack("A.DoIt", [this](TStringList&) {
    for (TComponent* Owner : {static_cast<TComponent*>(nullptr), static_cast<TComponent*>(Form)}) {
      auto* L = new TIWLabel(Owner);
      L->SetParent(Form);
      L->SetCaption("short-lived");
      delete L;
    }
  });
  TRequestResult R = App.ExecuteCallBack(Callback("A.DoIt"));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body.find("short-lived"), std::string::npos) << R.Body;
}

TEST(ApplicationLifetime, ControlOutlivingItsApplicationForgetsIt) {
  int Taps = 0;
  Tapper* T = nullptr;
  {
    TIWApplication App("s", "t");
    App.SetFormFactory([&](TIWApplication& A) {
      auto* F = new TIWAppForm(&A);
      T = new Tapper(nullptr, &Taps);
      T->SetParent(F);
      return F;
    });
    std::string Head, Body;
    App.RenderPage(Head, Body);
    App.RegisterCallBack("X.Note", [&](TStringList&) { T->SetLeft(T->Left() + 1); });
    ASSERT_EQ(App.ExecuteCallBack({{"IW_CallBack", "X.Note"}}).Status, 200);
  }
  delete T;  // neither its callback nor a note is left to reach the freed application
}

// Whatever a stale or forged request says, a disabled control takes no value
// and fires no event; the answer is that of a request that changed nothing.
TEST_F(ApplicationTest, DisabledControlTakesNoValueAndFiresNoEvent) {
  int Taps = 0;
  auto* T = new Tapper(Form, &Taps);
  T->SetName("T");
  T->SetParent(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  bool Loose = false;
  App.RegisterCallBack("ANY.DoIt", [&](TStringList&) { Loose = true; });  // no control owns it
  T->SetEnabled(false);

  TRequestResult R = App.ExecuteCallBack(Callback("T.DoTap", {{"IW_Sender", "T"}, {"IW_Changed", "T,A,"},
                                                              {"T", "forged"}, {"A", "4"}}));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n</response>\n");
  EXPECT_EQ(Taps, 0);
  EXPECT_EQ(T->Value, "");
  EXPECT_EQ(Form->A->Value, 4);  // the enabled control's value still counts

  R = App.ExecuteCallBack(Callback("ANY.DoIt", {{"IW_Sender", "T"}}));
  EXPECT_EQ(R.Status, 200);
  EXPECT_FALSE(Loose);

  R = App.ExecuteSubmit({{"IW_Action", "T"}, {"IW_ActionParam", "go"}, {"IW_Changed", "T"}, {"T", "forged"}});
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Taps, 0);
  EXPECT_EQ(T->Value, "");

  // Enabled again, the same requests act.
  T->SetEnabled(true);
  EXPECT_EQ(App.ExecuteCallBack(Callback("T.DoTap", {{"IW_Sender", "T"}, {"T", "real"}})).Status, 200);
  EXPECT_EQ(Taps, 1);
  EXPECT_EQ(T->Value, "real");
  App.ExecuteSubmit({{"IW_Action", "T"}});
  EXPECT_EQ(Taps, 2);
}

// A value the control refuses as one the page could not have sent counts
// as a disabled control's for that request, and for that request only.
TEST_F(ApplicationTest, RefusedValueActsAsADisabledControlForItsRequest) {
  int Taps = 0;
  auto* T = new Tapper(Form, &Taps);
  T->SetName("T");
  T->SetParent(Form);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  bool Other = false;
  App.RegisterCallBack("A.DoIt", [&](TStringList&) { Other = true; });

  TRequestResult R = App.ExecuteCallBack(
      Callback("T.DoTap", {{"IW_Sender", "T"}, {"IW_Changed", "A,T,"}, {"A", "4"}, {"T", "stale"}}));
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(R.Body, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n</response>\n");
  EXPECT_EQ(Taps, 0);
  EXPECT_EQ(Form->A->Value, 4);

  R = App.ExecuteSubmit({{"IW_Action", "T"}, {"IW_Changed", "T"}, {"T", "stale"}});
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Taps, 0);

  // Another control's event still runs beside a refused listed value.
  EXPECT_EQ(App.ExecuteCallBack(Callback("A.DoIt", {{"IW_Changed", "T,"}, {"T", "stale"}})).Status, 200);
  EXPECT_TRUE(Other);
  EXPECT_EQ(App.ExecuteCallBack(Callback("T.DoTap", {{"IW_Sender", "T"}, {"T", "real"}})).Status, 200);
  EXPECT_EQ(Taps, 1);
  EXPECT_EQ(T->Value, "real");
}

TEST_F(ApplicationTest, DisabledStateIsTakenAsTheRequestArrives) {
  // A value that disables B does not keep B's own value out of the same request.
  class Disabler : public TIWControl {
   public:
    Disabler(TComponent* AOwner, TIWControl* Target) : TIWControl(AOwner), FTarget(Target) {}
    void SetValue(const std::string&) override { FTarget->SetEnabled(false); }
   private:
    TIWControl* FTarget;
  };
  auto* D = new Disabler(Form, Form->B);
  D->SetName("D");
  D->SetParent(Form);
  EXPECT_EQ(App.ExecuteSubmit({{"IW_Changed", "D,B"}, {"D", "x"}, {"B", "8"}}).Status, 200);
  EXPECT_EQ(Form->B->Value, 8);
  EXPECT_FALSE(Form->B->Enabled());
}

TEST_F(ApplicationTest, ValueThatDestroysALaterListedControlLeavesItOut) {
  class Remover : public TIWControl {
   public:
    Remover(TComponent* AOwner, TestForm* Form) : TIWControl(AOwner), FForm(Form) {}
    void SetValue(const std::string&) override {
      delete FForm->B;
      FForm->B = nullptr;
    }
   private:
    TestForm* FForm;
  };
  auto* R = new Remover(Form, Form);
  R->SetName("R");
  R->SetParent(Form);
  EXPECT_EQ(App.ExecuteSubmit({{"IW_Changed", "R,B,A"}, {"R", "x"}, {"B", "8"}, {"A", "3"}}).Status, 200);
  EXPECT_EQ(Log, (std::vector<std::string>{"SetValue A=3"}));
}

TEST_F(ApplicationTest, LongChangedListAppliesEachControlOnceAndIgnoresOtherNames) {
  std::string Changed;
  for (int I = 0; I < 100000; ++I) {
    Changed += 'N';
    Changed += std::to_string(I % 50000);
    Changed += ',';
  }
  Changed += "B,A,B,CAPTION,A,";
  TFormFields Fields = {{"IW_Changed", Changed}, {"A", "1"}, {"B", "2"}, {"N7", "x"}, {"CAPTION", "y"}};
  TRequestResult R = App.ExecuteSubmit(Fields);
  EXPECT_EQ(R.Status, 200);
  EXPECT_EQ(Log, (std::vector<std::string>{"SetValue B=2", "SetValue A=1"}));
}

// A form written to a file and read back renders the same page.
TEST(FormFile, RoundTripRendersTheSamePage) {
  auto Build = [](TIWApplication& A) {
    auto* F = new TIWAppForm(&A);
    F->SetName("MainForm");
    F->SetTitle("Round trip");
    auto* R = new TIWRegion(F);
    R->SetName("Region1");
    R->SetBounds(5, 5, 200, 100);
    R->SetColor(clSilver);
    R->SetParent(F);
    auto* L = new TIWLabel(F);
    L->SetName("Label1");
    L->SetCaption("Inside <b>&</b>");
    L->Font().SetStyle(fsBold | fsItalic);
    L->SetParent(R);
    auto* E = new TIWCustomEdit(F);
    E->SetName("Edit1");
    E->SetText("typed");
    E->SetAlign(alBottom);
    E->SetHeight(30);
    E->SetParent(F);
    return F;
  };
  TIWApplication First("s", "t"), Second("s", "t");
  First.SetFormFactory(Build);
  std::string Head1, Body1, Head2, Body2;
  First.RenderPage(Head1, Body1);
  const std::string Json = WriteComponentsToJSON(*First.ActiveForm());

  Second.SetFormFactory([&Json](TIWApplication& A) {
    auto* F = new TIWAppForm(&A);
    ReadComponentsFromJSON(*F, Json);
    return F;
  });
  Second.RenderPage(Head2, Body2);
  EXPECT_EQ(Head1, Head2);
  EXPECT_EQ(Body1, Body2);
  EXPECT_NE(Body2.find("Inside &lt;b&gt;"), std::string::npos);
}

// A phone lays out a page without a viewport line 980 px wide: every page
// gets one unless its head names its own or the form turns it off.
TEST(PageHead, DefaultViewportUnlessTheHeadNamesOneOrTheFormTurnsItOff) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Lines;
    bool Default;
    int Expected;  // default lines in the head
  };
  const std::string Own = "<META NAME='Viewport' content=\"width=320\">";
  for (const TCase& C : {TCase{"no head lines", {}, true, 1}, TCase{"other head lines", {"<meta name=\"x\">"}, true, 1},
                         TCase{"its own viewport line", {Own}, true, 0}, TCase{"turned off", {}, false, 0}}) {
    TIWApplication App("s", "t");
    App.SetFormFactory([&C](TIWApplication& A) {
      auto* F = new TIWAppForm(&A);
      for (const std::string& L : C.Lines) F->ExtraHeader().Add(L);
      F->SetDefaultViewport(C.Default);
      return F;
    });
    std::string Head, Body;
    App.RenderPage(Head, Body);
    int Count = 0;
    for (size_t At = Head.find(TIWAppForm::DefaultViewportLine); At != std::string::npos;
         At = Head.find(TIWAppForm::DefaultViewportLine, At + 1))
      ++Count;
    EXPECT_EQ(Count, C.Expected) << C.Name;
    EXPECT_EQ(Head.find("name=\"viewport\"") < Head.find("<script"), C.Expected == 1) << C.Name;
  }
  // The setting travels in form files.
  TIWAppForm Off(nullptr);
  Off.SetDefaultViewport(false);
  TIWAppForm Back(nullptr);
  ReadComponentsFromJSON(Back, WriteComponentsToJSON(Off));
  EXPECT_FALSE(Back.DefaultViewport());
}

}  // namespace
