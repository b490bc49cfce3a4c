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
#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "web/Colors.h"
#include "web/Controls.h"

using namespace tapkit;

namespace {

constexpr int ExitUsage = 2;

void Usage() {
  std::cerr << "usage: tapkit-preview CLASS OUT.png [--width W --height H] [--set Prop=Value ...] [--disabled]\n";
}

int64_t NameIndex(const TPropInfo& P, std::string_view Text) {
  for (size_t I = 0; I < P.Names.size(); ++I)
    if (SameText(P.Names[I], Text)) return static_cast<int64_t>(I);
  throw EConvertError("\"" + std::string(Text) + "\" is no value of " + P.Name);
}

// "[fsBold,fsItalic]", "fsBold,fsItalic", or a bit mask.
int64_t SetValue(const TPropInfo& P, std::string_view Text) {
  if (!Text.empty() && Text.front() == '[') Text.remove_prefix(1);
  if (!Text.empty() && Text.back() == ']') Text.remove_suffix(1);
  int Number;
  if (TryStrToInt(Text, Number)) return Number;
  int64_t Mask = 0;
  while (!Text.empty()) {
    const size_t Comma = Text.find(',');
    std::string_view Item = Text.substr(0, Comma);
    while (!Item.empty() && Item.front() == ' ') Item.remove_prefix(1);
    while (!Item.empty() && Item.back() == ' ') Item.remove_suffix(1);
    if (!Item.empty()) Mask |= int64_t{1} << NameIndex(P, Item);
    if (Comma == std::string_view::npos) break;
    Text.remove_prefix(Comma + 1);
  }
  return Mask;
}

TPropValue Convert(const TPropInfo& P, const std::string& Text) {
  switch (P.Kind) {
    case TPropKind::Integer: return StrToInt64(Text);
    case TPropKind::Color: return static_cast<int64_t>(StringToIWColor(Text));
    case TPropKind::Boolean:
      if (SameText(Text, "true") || Text == "1") return true;
      if (SameText(Text, "false") || Text == "0") return false;
      throw EConvertError("\"" + Text + "\" is no Boolean value for " + P.Name);
    case TPropKind::Float:
    case TPropKind::DateTime: return StrToFloat(Text);
    case TPropKind::String: return Text;
    case TPropKind::Enum: {
      int Ordinal;
      if (TryStrToInt(Text, Ordinal)) return static_cast<int64_t>(Ordinal);
      return NameIndex(P, Text);
    }
    case TPropKind::Set: return SetValue(P, Text);
    case TPropKind::Object:
    case TPropKind::Component: break;
  }
  throw EConvertError(P.Name + " cannot be set from the command line");
}

// Walks "Sub.Sub.Prop" through published sub-objects and sets the last one.
void SetProperty(TPersistent& Root, const std::string& Path, const std::string& Text) {
  TPersistent* Target = &Root;
  std::string_view Rest = Path;
  for (size_t Dot; (Dot = Rest.find('.')) != std::string_view::npos; Rest.remove_prefix(Dot + 1)) {
    const std::string_view Sub = Rest.substr(0, Dot);
    const TPropInfo* P = Target->ClassType().FindProperty(Sub);
    if (!P || P->Kind != TPropKind::Object || !P->Object)
      throw EConvertError(std::string(Sub) + " is no sub-object of " + Target->ClassName());
    Target = P->Object(*Target);
  }
  const TPropInfo* P = Target->ClassType().FindProperty(Rest);
  if (!P) throw EConvertError(std::string(Rest) + " is no property of " + Target->ClassName());
  SetPropValue(*Target, P->Name, Convert(*P, Text));
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.size() < 2) {
    Usage();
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
    Usage();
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
    TComponent* Component = CreateComponent(ClassName, &Owner);
    auto* Control = dynamic_cast<TIWBaseControl*>(Component);
    if (!Control) throw EConvertError(ClassName + " is no control");
    if (Width > 0) Control->SetWidth(Width);
    if (Height > 0) Control->SetHeight(Height);
    for (const auto& [Prop, Value] : Sets) SetProperty(*Control, Prop, Value);
    if (Disabled) Control->SetEnabled(false);
    Control->IWPaint();
    Control->Canvas().SaveToPNG(OutFile);
  } catch (const std::exception& E) {
    std::cerr << "tapkit-preview: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
