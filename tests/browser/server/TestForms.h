// The forms of the test server, by name. Each file of the server adds its
// own with a static TTestForm, so that control tests keep their forms apart.
#pragma once

#include <map>
#include <string>

#include "tapkit.h"

namespace tapkit::testforms {

std::map<std::string, TIWApplication::TFormFactory>& Registry();

struct TTestForm {
  TTestForm(const std::string& Name, TIWApplication::TFormFactory Factory) {
    Registry().emplace(Name, std::move(Factory));
  }
};

// What the server received, in order, shown in a label as "a | b | c"; the
// browser tests read it back from the label LOG.
class TLog {
 public:
  TLog() = default;
  explicit TLog(TIWLabel* Label) : FLabel(Label) {}
  void Add(const std::string& Entry) {
    if (!FText.empty()) FText += " | ";
    FText += Entry;
    FLabel->SetCaption(FText);
  }

 private:
  TIWLabel* FLabel = nullptr;
  std::string FText;
};

// The label LOG on Form, at the left and as wide as a phone's page.
inline TIWLabel* AddLogLabel(TIWAppForm* Form, int Top, int Height) {
  auto* Label = new TIWLabel(Form);
  Label->SetName("LOG");
  Label->SetBounds(10, Top, 370, Height);
  Label->SetParent(Form);
  return Label;
}

// A form of class F under a name: `const TTestForm Registered = Register<F>("name");`
template <class F>
TTestForm Register(const std::string& Name) {
  return TTestForm(Name, [](TIWApplication& App) -> TIWAppForm* { return new F(&App); });
}

}  // namespace tapkit::testforms
