// Form files keep every value: each control class, with every published
// property (sub-objects, lists and collection items included) moved off
// what its constructor gives, comes back the same from a form file.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tapkit.h"

using namespace tapkit;

namespace {

std::string Show(const TPropValue& V) {
  std::ostringstream S;
  std::visit(
      [&S](const auto& X) {
        using T = std::decay_t<decltype(X)>;
        if constexpr (std::is_same_v<T, TComponent*>)
          S << (X ? X->Name() : "nil");
        else
          S << X;
      },
      V);
  return S.str();
}

// A value of P other than Current: the declared default where Current is
// not it (an owner's constructor that sets another value than its
// sub-object's class declares is where values were lost), otherwise the
// next value of the property's kind.
TPropValue Other(const TPropInfo& P, const TPropValue& Current) {
  if (P.Default && *P.Default != Current) return *P.Default;
  switch (P.Kind) {
    case TPropKind::Boolean:
      return !std::get<bool>(Current);
    case TPropKind::Float:
    case TPropKind::DateTime:
      return std::get<double>(Current) + 0.5;
    case TPropKind::String:
      return std::get<std::string>(Current) + "x";
    case TPropKind::Color: {
      const int64_t C = std::get<int64_t>(Current);
      return C == clNone ? int64_t{0x123456} : (C + 0x010203) & 0xFFFFFF;
    }
    case TPropKind::Enum:
      return (std::get<int64_t>(Current) + 1) % static_cast<int64_t>(P.Names.size());
    case TPropKind::Set:
      return std::get<int64_t>(Current) ^ 1;
    default:
      return std::get<int64_t>(Current) + 1;
  }
}

// Moves every settable property of O (and of its sub-objects) off its value;
// lists and collections get two entries each. A value a setter refuses is
// left as it was.
void Disturb(TPersistent& O) {
  for (const TPropInfo* P : O.ClassType().Properties()) {
    if (P->Kind == TPropKind::Object) {
      TPersistent* Sub = P->Object(O);
      if (auto* S = dynamic_cast<TStrings*>(Sub)) {
        S->Add("alert('one');");
        S->Add("");
      } else if (auto* C = dynamic_cast<TCollection*>(Sub)) {
        Disturb(*C->Add());
        C->Add();
      } else if (Sub) {
        Disturb(*Sub);
      }
      continue;
    }
    if (P->Kind == TPropKind::Component || !P->Get || !P->Set) continue;
    try {
      P->Set(O, Other(*P, P->Get(O)));
    } catch (const std::exception&) {
    }
  }
}

void ExpectSame(const TPersistent& Want, const TPersistent& Got, const std::string& Path) {
  ASSERT_EQ(Want.ClassName(), Got.ClassName()) << Path;
  for (const TPropInfo* P : Want.ClassType().Properties()) {
    const std::string Where = Path + "." + P->Name;
    if (P->Kind == TPropKind::Object) {
      TPersistent* A = P->Object(const_cast<TPersistent&>(Want));
      TPersistent* B = P->Object(const_cast<TPersistent&>(Got));
      if (auto* S = dynamic_cast<TStrings*>(A)) {
        EXPECT_EQ(S->Text(), dynamic_cast<TStrings&>(*B).Text()) << Where;
      } else if (auto* C = dynamic_cast<TCollection*>(A)) {
        auto& D = dynamic_cast<TCollection&>(*B);
        ASSERT_EQ(C->Count(), D.Count()) << Where;
        for (int I = 0; I < C->Count(); ++I) ExpectSame(*C->Items(I), *D.Items(I), Where + "[" + std::to_string(I) + "]");
      } else if (A) {
        ExpectSame(*A, *B, Where);
      }
      continue;
    }
    if (!P->Get || !P->Set) continue;
    const TPropValue X = P->Get(Want), Y = P->Get(Got);
    if (P->Kind == TPropKind::Component)
      EXPECT_EQ(Show(X), Show(Y)) << Where;
    else
      EXPECT_TRUE(X == Y) << Where << ": wrote " << Show(X) << ", read back " << Show(Y);
  }
}

// Every control class that has landed; a new control adds its line. Setup,
// when given, prepares what the control needs on its form (a referenced
// region, say) after the generic changes.
struct TControlCase {
  const TClass& (*Class)();
  std::function<void(TIWAppForm& Form, TIWBaseControl& Control)> Setup = nullptr;
};

const std::vector<TControlCase>& ControlCases() {
  static const std::vector<TControlCase> Cases = {
      {&TIWLabel::StaticClass},
      {&TIWCustomEdit::StaticClass},
      {&TIWRegion::StaticClass},
      {&TPEXIPhoneButton::StaticClass},
      {&TPEXIPhoneFooter::StaticClass},
      {&TPEXIPhoneHeader::StaticClass},
      {&TPEXIPhoneOnOffButton::StaticClass},
      {&TPEXIPhoneStyle::StaticClass},
      {&TPEXIPhoneEdit::StaticClass},
      {&TPEXIPhoneEmailLabel::StaticClass},
      {&TPEXIPhoneGeolocation::StaticClass},
      {&TPEXIPhoneList::StaticClass},
      {&TPEXIPhoneLocationLabel::StaticClass},
      {&TPEXIPhoneMenu::StaticClass},
      {&TPEXIPhonePageFlip::StaticClass},
      {&TPEXIPhonePageTransition::StaticClass},
      {&TPEXIPhonePhoneLabel::StaticClass},
      {&TPEXIPhonePopup::StaticClass},
      {&TPEXIPhoneRegion::StaticClass},
      {&TPEXIPhoneScrollRegion::StaticClass},
      {&TPEXIPhoneSMSLabel::StaticClass},
      {&TPEXIPhoneSpinner::StaticClass},
      {&TPEXIPhoneTrackbar::StaticClass},
  };
  return Cases;
}

}  // namespace

TEST(FormFileRoundTrip, EveryControlClassKeepsEveryValue) {
  for (const TControlCase& Case : ControlCases()) {
    const std::string ClassName = Case.Class().Name();
    SCOPED_TRACE(ClassName);
    TIWAppForm Form(nullptr);
    Form.SetName("Form1");
    TComponent* Made = CreateComponent(ClassName, &Form);
    auto& Control = dynamic_cast<TIWBaseControl&>(*Made);
    Control.SetName("Control1");
    Disturb(Control);
    Control.SetParent(&Form);
    if (Case.Setup) Case.Setup(Form, Control);
    const std::string Json = WriteComponentsToJSON(Form);

    TIWAppForm Back(nullptr);
    ReadComponentsFromJSON(Back, Json);
    TComponent* Read = Back.FindComponent("Control1");
    ASSERT_NE(Read, nullptr) << Json;
    ExpectSame(Control, *Read, ClassName);
    EXPECT_EQ(WriteComponentsToJSON(Back), Json);
  }
}

// The cases that were lost: a value equal to the class's own declared
// default where the constructor sets another.
TEST(FormFileRoundTrip, SubObjectValueAtItsClassDefaultIsKept) {
  TIWAppForm Form(nullptr);
  auto* Button = new TPEXIPhoneButton(&Form);
  Button->SetName("Button1");
  Button->Font().SetSize(10);
  Button->DisabledFont().SetStyle(0);
  // The edit's constructor paints it white where edits declare no color.
  auto* Edit = new TPEXIPhoneEdit(&Form);
  Edit->SetName("Edit1");
  Edit->SetBGColor(clNone);
  TIWAppForm Back(nullptr);
  ReadComponentsFromJSON(Back, WriteComponentsToJSON(Form));
  auto* Read = dynamic_cast<TPEXIPhoneButton*>(Back.FindComponent("Button1"));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Font().Size(), 10);
  EXPECT_EQ(Read->DisabledFont().Style(), 0u);
  auto* ReadEdit = dynamic_cast<TPEXIPhoneEdit*>(Back.FindComponent("Edit1"));
  ASSERT_NE(ReadEdit, nullptr);
  EXPECT_EQ(ReadEdit->BGColor(), clNone);
}

// A class that cannot be created by name has no constructor to compare
// with: its sub-objects are written in full, an emptied list too.
TEST(FormFileRoundTrip, UnregisteredRootWritesItsSubObjectsInFull) {
  class TMainForm : public TIWAppForm {
   public:
    explicit TMainForm(TComponent* AOwner) : TIWAppForm(AOwner) { ExtraHeader().Add("<meta name=\"x\">"); }
    static const TClass& StaticClass() {
      static const TClass C("TUnregisteredMainForm", &TIWAppForm::StaticClass());
      return C;
    }
    const TClass& ClassType() const override { return StaticClass(); }
  };
  TMainForm Form(nullptr);
  Form.ExtraHeader().Clear();
  TMainForm Back(nullptr);
  ReadComponentsFromJSON(Back, WriteComponentsToJSON(Form));
  EXPECT_EQ(Back.ExtraHeader().Count(), 0);
}

// ---------------------------------------------------------------------------
// Form files of any shape

namespace {

const char* const kContainerClasses[] = {"TIWRegion", "TPEXIPhoneRegion", "TPEXIPhoneScrollRegion"};

// Depth containers of the classes above in turn, each inside the one
// before, and a label in the innermost.
std::string ChainFile(int Depth) {
  std::string Json = R"({"class": "TIWAppForm", "name": "Form1", "components": [)";
  for (int I = 1; I <= Depth; ++I)
    Json += std::string(R"({"class": ")") + kContainerClasses[I % 3] + R"(", "name": "Box)" + std::to_string(I) +
            R"(", "properties": {"Parent": ")" + (I == 1 ? "Form1" : "Box" + std::to_string(I - 1)) + "\"}},";
  return Json + R"({"class": "TIWLabel", "name": "Inner", "properties": {"Caption": "deep", "Parent": "Box)" +
         std::to_string(Depth) + "\"}}]}";
}

}  // namespace

// A chain of containers nested as deep as allowed reads and renders (in
// the sanitizer build too, whose frames are bigger); one level more, or
// the 20,000 that once overflowed the stack at the first page load, is
// refused with the component that goes too deep.
TEST(FormFileNesting, DepthIsBoundedWhenReadAndRendersAtTheBound) {
  {
    TIWApplication App("deep", "token");
    auto* Form = new TIWAppForm(&App);
    ReadComponentsFromJSON(*Form, ChainFile(MaxNestingDepth - 1));
    App.SetActiveForm(Form);
    std::string Head, Body;
    App.RenderPage(Head, Body);
    EXPECT_NE(Body.find("id=\"INNER\""), std::string::npos);
    EXPECT_NE(Body.find(">deep<"), std::string::npos);
  }
  struct Case {
    int Depth;
    const char* Deepest;
  };
  for (const Case& C : {Case{MaxNestingDepth, "Inner"}, Case{20000, "Box101"}}) {
    SCOPED_TRACE(C.Depth);
    TIWApplication App("deep", "token");
    auto* Form = new TIWAppForm(&App);
    try {
      ReadComponentsFromJSON(*Form, ChainFile(C.Depth));
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      EXPECT_EQ(std::string(E.what()), std::string("Error reading ") + C.Deepest + ": components nested more than " +
                                           std::to_string(MaxNestingDepth) + " levels deep");
    }
    EXPECT_EQ(Form->ComponentCount(), 0);
  }
}

TEST(FormFileNesting, ContainersInsideOneAnotherAreRefused) {
  TIWAppForm Form(nullptr);
  EXPECT_THROW(ReadComponentsFromJSON(Form, R"({"components": [
      {"class": "TIWRegion", "name": "A", "properties": {"Parent": "B"}},
      {"class": "TIWRegion", "name": "B", "properties": {"Parent": "A"}}]})"),
               EReadError);
  EXPECT_EQ(Form.ComponentCount(), 0);
}

// Code may nest controls deeper than a file may: the page then fails as a
// request that fails, instead of overflowing the stack.
TEST(FormFileNesting, RenderingStopsPastTheBound) {
  TIWApplication App("deep", "token");
  auto* Form = new TIWAppForm(&App);
  TIWContainer* Parent = Form;
  for (int I = 0; I < 5000; ++I) {
    auto* Region = new TIWRegion(Form);
    Region->SetParent(Parent);
    Parent = Region;
  }
  App.SetActiveForm(Form);
  std::string Head, Body;
  EXPECT_THROW(App.RenderPage(Head, Body), Exception);
}
