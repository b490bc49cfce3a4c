// tapkit-preview: paints one control's design-time preview into a PNG file.
//
//   tapkit-preview CLASS OUT.png [--width W --height H] [--set Prop=Value ...] [--disabled]
//
// Prop may name a property of a sub-object ("Appearance.BGColor=clWebRed",
// "Font.Size=20"). Values are read by the property's kind: numbers, colors
// by name or number, enumeration and set element names, true/false.

#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/ZUDErozoButton.h"
#include "ide/DesignIntf.h"
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "rtl/Version.h"
#include "web/Colors.h"
#include "web/Controls.h"

using namespace tapkit;

namespace {

constexpr int ExitUsage = 2;

void Usage(std::ostream& Out) {
  Out << "usage: tapkit-preview CLASS OUT.png [--width W --height H] [--set Prop=Value ...] [--disabled]\n"
         "       tapkit-preview --help | --version\n"
         "  CLASS              a control class (TPEXIPhoneButton, TIWLabel, ...)\n"
         "  --width, --height  the control's size in pixels (default: its own)\n"
         "  --set Prop=Value   a published property, also of a sub-object (Font.Size=20);\n"
         "                     colors by name or number, enumerations by name\n"
         "  --disabled         paint the control disabled\n";
}

// The classes a preview can be painted of, for a name that is none of them.
std::string ControlClassNames() {
  std::string Names;
  for (const TClass* C : RegisteredClasses())
    if (C->Factory() && C->InheritsFrom(TIWBaseControl::StaticClass()) && !C->InheritsFrom(TIWAppForm::StaticClass()))
      Names += (Names.empty() ? "" : ", ") + C->Name();
  return Names;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.size() == 1 && (Args[0] == "--help" || Args[0] == "-h")) {
    Usage(std::cout);
    return 0;
  }
  if (Args.size() == 1 && Args[0] == "--version") {
    std::cout << VersionLine(argv[0]) << "\n";
    return 0;
  }
  if (Args.size() < 2) {
    Usage(std::cerr);
    return ExitUsage;
  }
  const std::string ClassName = Args[0];
  const std::string OutFile = Args[1];
  int Width = -1, Height = -1;
  bool Disabled = false;
  std::vector<std::pair<std::string, std::string>> Sets;
  try {
    for (size_t I = 2; I < Args.size(); ++I) {
      const std::string& A = Args[I];
      const auto Next = [&]() -> const std::string& {
        if (I + 1 >= Args.size()) throw EConvertError(A + " needs a value");
        return Args[++I];
      };
      if (A == "--width") {
        Width = StrToInt(Next());
      } else if (A == "--height") {
        Height = StrToInt(Next());
      } else if (A == "--disabled") {
        Disabled = true;
      } else if (A == "--set") {
        const std::string& S = Next();
        const size_t Eq = S.find('=');
        if (Eq == std::string::npos || Eq == 0) throw EConvertError("--set needs Prop=Value, not \"" + S + "\"");
        Sets.emplace_back(S.substr(0, Eq), S.substr(Eq + 1));
      } else {
        throw EConvertError("unknown option " + A);
      }
    }
    if (Width == 0 || Height == 0 || Width < -1 || Height < -1)
      throw EConvertError("--width and --height must be positive");
  } catch (const Exception& E) {
    std::cerr << "tapkit-preview: " << E.Message() << "\n";
    Usage(std::cerr);
    return ExitUsage;
  }

  // Referenced so that the library, which registers the control classes
  // when it loads, is linked in.
  (void)TPEXIPhoneButton::StaticClass();

  try {
    // A bare owner stands in for the form. It is designing before the
    // control is made, so the control starts as one newly dropped in the
    // designer (with the defaults that only a drop sets).
    TComponent Owner(nullptr);
    Owner.SetDesigning(true);
    const TClass* Class = FindClass(ClassName);
    if (!Class || !Class->Factory() || !Class->InheritsFrom(TIWBaseControl::StaticClass()))
      throw EConvertError("no control class " + ClassName + " (one of " + ControlClassNames() + ")");
    auto* Control = static_cast<TIWBaseControl*>(Class->Factory()(&Owner));
    if (Width > 0) Control->SetWidth(Width);
    if (Height > 0) Control->SetHeight(Height);
    for (const auto& [Prop, Value] : Sets) SetPropertyText(*Control, Prop, Value);
    if (Disabled) Control->SetEnabled(false);
    Control->IWPaint();
    Control->Canvas().SaveToPNG(OutFile);
  } catch (const std::exception& E) {
    std::cerr << "tapkit-preview: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
