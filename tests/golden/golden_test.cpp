// What the library emits, byte for byte, against files kept in
// tests/golden/expected: the showcase's page, updates and form file, and a
// form of every control class at its defaults, with every published
// property changed and every handler assigned, and so changed and disabled
// (page, form file and each control's asynchronous update). A change that
// is meant to alter the output rewrites the files:
//
//   TAPKIT_UPDATE_GOLDEN=1 build/tests/tapkit-golden-tests
//
// and the diff of tests/golden/expected shows what changed. A failing run
// leaves what it rendered beside the build (TAPKIT_GOLDEN_OUT) to diff.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../apps/showcase/Showcase.h"
#include "../../fuzz/FuzzForm.h"
#include "../unit/TestText.h"
#include "tapkit.h"

using namespace tapkit;

namespace {

const std::filesystem::path kExpected = std::filesystem::path(TAPKIT_SOURCE_DIR) / "tests/golden/expected";

std::string ReadAll(const std::filesystem::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteAll(const std::filesystem::path& Path, const std::string& Text) {
  std::filesystem::create_directories(Path.parent_path());
  std::ofstream Out(Path, std::ios::binary);
  Out << Text;
}

// Compares with the kept file; says where the two first part.
void ExpectGolden(const std::string& File, const std::string& Actual) {
  const std::filesystem::path Path = kExpected / File;
  if (std::getenv("TAPKIT_UPDATE_GOLDEN")) {
    WriteAll(Path, Actual);
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(Path)) << Path << " is missing: run with TAPKIT_UPDATE_GOLDEN=1";
  const std::string Expected = ReadAll(Path);
  if (Expected == Actual) return;
  size_t At = 0;
  while (At < Expected.size() && At < Actual.size() && Expected[At] == Actual[At]) ++At;
  const size_t From = At > 80 ? At - 80 : 0;
  const char* Out = std::getenv("TAPKIT_GOLDEN_OUT");
  const std::filesystem::path Written =
      (Out ? std::filesystem::path(Out) : std::filesystem::temp_directory_path() / "tapkit-golden-actual") / File;
  WriteAll(Written, Actual);
  ADD_FAILURE() << File << " differs at byte " << At << " (" << Expected.size() << " bytes kept, " << Actual.size()
                << " rendered; the rendering is in " << Written << ")\nkept:     ..."
                << Expected.substr(From, 160) << "\nrendered: ..." << Actual.substr(From, 160);
}

// The library's scripts are named by their content's hash ("?v=" and 16
// hex digits), which moves with every change to a script: kept as "?v=HASH".
std::string MaskScriptVersions(std::string Text) {
  static constexpr std::string_view Mark = "?v=";
  static constexpr size_t Digits = 16;
  for (size_t At = Text.find(Mark); At != std::string::npos; At = Text.find(Mark, At + Mark.size())) {
    const size_t From = At + Mark.size();
    size_t End = From;
    while (End < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[End]))) ++End;
    if (End - From == Digits) Text.replace(From, Digits, "HASH");
  }
  return Text;
}

std::string Page(TIWApplication& App, const char* UserAgent) {
  App.Browser().SetUserAgent(UserAgent);
  std::string Head, Body;
  App.RenderPage(Head, Body);
  return MaskScriptVersions(Head + Body);
}

// Every control's asynchronous update: its tag, then the scripts it queued.
std::string Updates(TIWApplication& App) {
  TIWApplication::TBinding Bound(&App);
  TIWPageContext40 PageContext;
  TIWCompContext Context(&App, PageContext);
  std::string Out;
  for (TIWBaseControl* C : App.ActiveForm()->ControlList()) {
    auto* Control = dynamic_cast<TIWCustomControl*>(C);
    if (!Control) continue;
    App.CallBackResponse().Clear();
    Out += "== " + Control->Name() + "\n";
    if (std::unique_ptr<TIWXMLTag> Tag = Control->RenderAsync(Context)) Out += Tag->Render() + "\n";
    for (const std::string& Script : App.CallBackResponse().Scripts()) Out += Script + "\n";
  }
  App.CallBackResponse().Clear();
  return Out;
}

class Golden : public ::testing::Test {
 protected:
  // Dates the controls take from "now" (the spinner's) stay put.
  void SetUp() override {
    SetClock([] { return EncodeDateTime(2024, 3, 9, 14, 35, 20, 0); });
  }
  void TearDown() override { SetClock({}); }
};

TEST_F(Golden, ShowcasePageAndFormFile) {
  TIWApplication App("golden-session", "golden-token");
  App.SetFormFactory([](TIWApplication& A) -> TIWAppForm* { return new showcase::TShowcaseForm(&A); });
  ExpectGolden("showcase-phone.html", Page(App, testtext::PhoneUA));
  ExpectGolden("showcase-chrome.html", Page(App, testtext::ChromeUA));
  ExpectGolden("showcase-form.json", WriteComponentsToJSON(*App.ActiveForm()));
  ExpectGolden("showcase-updates.txt", Updates(App));
}


// Changes every published property of Instance, by its kind, to a value that
// no default has; sub-objects are changed in place, lists get a line and
// collections an item. A value a setter refuses is left as it was. Visible
// and Enabled stay, so that every part of a control still renders.
void ChangeAll(TPersistent& Instance, int& Seed) {
  for (const TPropInfo* P : Instance.ClassType().Properties()) {
    ++Seed;
    if (P->Name == "Name" || P->Name == "Parent" || P->Name == "Visible" || P->Name == "Enabled" ||
        P->Kind == TPropKind::Component)
      continue;
    try {
      if (P->Kind == TPropKind::Object) {
        TPersistent* Sub = P->Object ? P->Object(Instance) : nullptr;
        if (!Sub) continue;
        if (auto* Lines = dynamic_cast<TStrings*>(Sub)) {
          Lines->Add("window.golden" + std::to_string(Seed) + " = 1;");
        } else if (auto* Items = dynamic_cast<TCollection*>(Sub)) {
          ChangeAll(*Items->Add(), Seed);
        } else {
          ChangeAll(*Sub, Seed);
        }
        continue;
      }
      if (!P->Set) continue;
      const TPropValue V = P->Get(Instance);
      switch (P->Kind) {
        case TPropKind::Integer: P->Set(Instance, std::get<int64_t>(V) + 3); break;
        case TPropKind::Boolean: P->Set(Instance, !std::get<bool>(V)); break;
        case TPropKind::Float:
        case TPropKind::DateTime: P->Set(Instance, std::get<double>(V) + 1.5); break;
        case TPropKind::String: P->Set(Instance, std::get<std::string>(V) + "g" + std::to_string(Seed)); break;
        case TPropKind::Color: P->Set(Instance, int64_t{0x102030} * Seed % 0xFFFFFF); break;
        case TPropKind::Enum:
          P->Set(Instance, (std::get<int64_t>(V) + 1) % static_cast<int64_t>(std::max<size_t>(P->Names.size(), 1)));
          break;
        case TPropKind::Set: P->Set(Instance, std::get<int64_t>(V) ^ 1); break;
        default: break;
      }
    } catch (const std::exception&) {
    }
  }
}

// One form of every class, in order, each control named after its class:
// as made, or with every property changed (ChangeAll), and then maybe with
// every handler assigned and disabled.
TIWAppForm* EveryControlForm(TIWApplication& A, bool Changed, bool Handlers = false, bool Disabled = false) {
  auto* Form = new TIWAppForm(&A);
  Form->SetName("GoldenForm");
  int Seed = 0;
  int Top = 0;
  for (const std::string& Class : fuzz::ControlClasses()) {
    auto* C = static_cast<TIWCustomControl*>(CreateComponent(Class, Form));
    C->SetName(Class.substr(1));
    C->SetParent(Form);
    C->SetTop(Top);
    Top += 50;
    if (Changed) ChangeAll(*C, Seed);
    if (Handlers) fuzz::AssignHandlers(*C);
    if (Disabled) C->SetEnabled(false);
  }
  return Form;
}

void EveryControl(const std::string& Name, bool Changed, bool Disabled = false) {
  TIWApplication App("golden-session", "golden-token");
  App.SetFormFactory([=](TIWApplication& A) { return EveryControlForm(A, Changed, Changed, Disabled); });
  ExpectGolden(Name + "-phone.html", Page(App, testtext::PhoneUA));
  ExpectGolden(Name + "-chrome.html", Page(App, testtext::ChromeUA));
  ExpectGolden(Name + "-form.json", WriteComponentsToJSON(*App.ActiveForm()));
  ExpectGolden(Name + "-updates.txt", Updates(App));
}

TEST_F(Golden, EveryControlAtItsDefaults) { EveryControl("defaults", false); }

TEST_F(Golden, EveryControlWithEveryPropertyChanged) { EveryControl("changed", true); }

TEST_F(Golden, EveryControlChangedAndDisabled) { EveryControl("disabled", true, true); }

// A form file read back gives the same file and the same page.
TEST_F(Golden, ChangedFormFileReadsBackToTheSamePage) {
  TIWApplication First("golden-session", "golden-token");
  First.SetFormFactory([](TIWApplication& A) { return EveryControlForm(A, true); });
  const std::string Json = WriteComponentsToJSON(*First.ActiveForm());
  TIWApplication Second("golden-session", "golden-token");
  Second.SetFormFactory([&Json](TIWApplication& A) {
    auto* Form = new TIWAppForm(&A);
    ReadComponentsFromJSON(*Form, Json);
    return Form;
  });
  EXPECT_EQ(WriteComponentsToJSON(*Second.ActiveForm()), Json);
  EXPECT_EQ(Page(Second, testtext::PhoneUA), Page(First, testtext::PhoneUA));
}

}  // namespace
