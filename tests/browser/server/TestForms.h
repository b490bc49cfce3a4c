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

// A form of class F under a name: `const TTestForm Registered = Register<F>("name");`
template <class F>
TTestForm Register(const std::string& Name) {
  return TTestForm(Name, [](TIWApplication& App) -> TIWAppForm* { return new F(&App); });
}

}  // namespace tapkit::testforms
