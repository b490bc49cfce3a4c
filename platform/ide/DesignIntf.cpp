/*
 * Keeps the process-wide list of palette pages with their component classes, and converts property
 * values to and from text. SetPropertyText joins the text side: FindPropertyPath walks a dotted
 * path from a root object to the instance that holds the property, PropValueFromText parses the
 * text by the property's kind, and SetPropValue stores the result. A path that does not resolve
 * raises EConvertError before anything is set.
 */
#include "DesignIntf.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "../rtl/SysUtils.h"
#include "../web/Colors.h"

namespace tapkit {

namespace {

// Being local to the function, the list is built on first use, so registrations that run during
// static initialization find it ready.
std::vector<TPalettePage>& Pages() {
  static std::vector<TPalettePage> P;
  return P;
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && S.front() == ' ') S.remove_prefix(1);
  while (!S.empty() && S.back() == ' ') S.remove_suffix(1);
  return S;
}

std::string ValueNames(const TPropInfo& P) {
  std::string Names;
  for (const std::string& N : P.Names) Names += (Names.empty() ? "" : ", ") + N;
  return Names;
}

// The position in Names serves as the ordinal of an enum value and as the bit number of a set
// element.
int64_t NameIndex(const TPropInfo& P, std::string_view Text) {
  for (size_t I = 0; I < P.Names.size(); ++I)
    if (SameText(P.Names[I], Text)) return static_cast<int64_t>(I);
  throw EConvertError("\"" + std::string(Text) + "\" is no value of " + P.Name + " (one of " + ValueNames(P) + ")");
}

// "[fsBold,fsItalic]", "fsBold,fsItalic", "[]" or a bit mask.
int64_t SetFromText(const TPropInfo& P, std::string_view Text) {
  Text = Trim(Text);
  if (!Text.empty() && Text.front() == '[') Text.remove_prefix(1);
  if (!Text.empty() && Text.back() == ']') Text.remove_suffix(1);
  int Number;
  // A plain number is taken as the finished mask, without a check against Names.
  if (TryStrToInt(Text, Number)) return Number;
  int64_t Mask = 0;
  while (!Text.empty()) {
    const size_t Comma = Text.find(',');
    const std::string_view Item = Trim(Text.substr(0, Comma));
    // With fsBold and fsItalic at positions 0 and 1, "[fsBold,fsItalic]" gives 1 | 2 = 3. Empty
    // items are skipped and repeated ones change nothing.
    if (!Item.empty()) Mask |= int64_t{1} << NameIndex(P, Item);
    if (Comma == std::string_view::npos) break;
    Text.remove_prefix(Comma + 1);
  }
  return Mask;
}

}  // namespace

void RegisterComponents(const std::string& Page, std::initializer_list<const TClass*> ComponentClasses) {
  auto& All = Pages();
  auto It = std::find_if(All.begin(), All.end(), [&](const TPalettePage& P) { return P.Name == Page; });
  // Pages keep the order in which they were first registered. It is reassigned because the
  // insertion can move the vector's storage.
  if (It == All.end()) It = All.insert(All.end(), TPalettePage{Page, {}});
  for (const TClass* C : ComponentClasses) {
    if (!C) throw EConvertError("no class to register on palette page " + Page);
    // A class appears once on a page however often it is registered there, but may also be on
    // other pages.
    if (std::find(It->Classes.begin(), It->Classes.end(), C) == It->Classes.end()) It->Classes.push_back(C);
  }
}

const std::vector<TPalettePage>& PalettePages() { return Pages(); }

// The result points into the page list; registering a new page may move the pages, so it should
// not be kept across registrations.
const TPalettePage* FindPalettePage(std::string_view Name) {
  for (const TPalettePage& P : Pages())
    if (P.Name == Name) return &P;
  return nullptr;
}

// Pages are searched in order and the first match wins, so a class on several pages is found on
// the earliest.
const TClass* FindPaletteClass(std::string_view ClassName) {
  for (const TPalettePage& P : Pages())
    for (const TClass* C : P.Classes)
      if (SameText(C->Name(), ClassName)) return C;
  return nullptr;
}

// Value must hold the type that belongs to Prop.Kind, because std::get throws on a mismatch.
std::string PropValueToText(const TPropInfo& Prop, const TPropValue& Value) {
  switch (Prop.Kind) {
    case TPropKind::Integer: return IntToStr(std::get<int64_t>(Value));
    case TPropKind::Color: return IWColorToString(static_cast<TColor>(std::get<int64_t>(Value)));
    case TPropKind::Boolean: return std::get<bool>(Value) ? "True" : "False";
    case TPropKind::Float:
    case TPropKind::DateTime: return FloatToStr(std::get<double>(Value));
    case TPropKind::String: return std::get<std::string>(Value);
    case TPropKind::Enum: {
      const int64_t I = std::get<int64_t>(Value);
      // An ordinal without a name is written as its number.
      return I >= 0 && static_cast<size_t>(I) < Prop.Names.size() ? Prop.Names[I] : IntToStr(I);
    }
    case TPropKind::Set: {
      const int64_t Mask = std::get<int64_t>(Value);
      std::string Text = "[";
      // The limit of 63 keeps the shift clear of the sign bit. Bits without a name are left out:
      // mask 5 over names A, B and C gives "[A,C]".
      for (size_t I = 0; I < Prop.Names.size() && I < 63; ++I) {
        if (!(Mask & (int64_t{1} << I))) continue;
        if (Text.size() > 1) Text += ',';
        Text += Prop.Names[I];
      }
      return Text + "]";
    }
    case TPropKind::Component: {
      const TComponent* C = std::get<TComponent*>(Value);
      return C ? C->Name() : std::string();
    }
    case TPropKind::Object: break;
  }
  return {};
}

TPropValue PropValueFromText(const TPropInfo& P, std::string_view Text) {
  // The other kinds parse this trimmed copy, but a String property takes Text as it came, spaces
  // included.
  const std::string S(Trim(Text));
  switch (P.Kind) {
    case TPropKind::Integer: {
      int64_t V;
      if (!TryStrToInt64(S, V)) throw EConvertError("\"" + S + "\" is no integer for " + P.Name);
      return V;
    }
    case TPropKind::Color: return static_cast<int64_t>(StringToIWColor(S));
    case TPropKind::Boolean:
      if (SameText(S, "true") || S == "1") return true;
      if (SameText(S, "false") || S == "0") return false;
      throw EConvertError("\"" + S + "\" is no Boolean value for " + P.Name);
    case TPropKind::Float:
    case TPropKind::DateTime: {
      double V;
      // The finite check turns away infinities and NaN even if the parser takes them.
      if (!TryStrToFloat(S, V) || !std::isfinite(V)) throw EConvertError("\"" + S + "\" is no number for " + P.Name);
      return V;
    }
    case TPropKind::String: return std::string(Text);
    case TPropKind::Enum: {
      int Ordinal;
      // A number is accepted as an ordinal, but only one that has a name.
      if (TryStrToInt(S, Ordinal)) {
        if (Ordinal < 0 || static_cast<size_t>(Ordinal) >= P.Names.size())
          throw EConvertError(S + " is out of range for " + P.Name + " (one of " + ValueNames(P) + ")");
        return static_cast<int64_t>(Ordinal);
      }
      return NameIndex(P, S);
    }
    case TPropKind::Set: return SetFromText(P, S);
    case TPropKind::Object:
    case TPropKind::Component: break;
  }
  throw EConvertError(P.Name + " is not set from text");
}

// Each part before a dot must name a sub-object, which becomes the next Target; what remains after
// the last dot is the property itself.
TPropertyPath FindPropertyPath(TPersistent& Root, std::string_view Path) {
  TPersistent* Target = &Root;
  for (size_t Dot; (Dot = Path.find('.')) != std::string_view::npos; Path.remove_prefix(Dot + 1)) {
    std::string_view Sub = Path.substr(0, Dot);
    // "Items[2]": an item of a collection.
    std::optional<int> Index;
    if (const size_t Open = Sub.find('['); Open != std::string_view::npos && Sub.back() == ']') {
      int I;
      // For "Items[2]" the bracket is at 5 and the length is 8, so one character from position 6
      // is read, the "2".
      if (!TryStrToInt(Sub.substr(Open + 1, Sub.size() - Open - 2), I))
        throw EConvertError(std::string(Sub) + " has no item number");
      Index = I;
      Sub = Sub.substr(0, Open);
    }
    const TPropInfo* P = Target->ClassType().FindProperty(Sub);
    if (!P || P->Kind != TPropKind::Object || !P->Object)
      throw EConvertError(std::string(Sub) + " is no sub-object of " + Target->ClassName());
    Target = P->Object(*Target);
    // The index applies to the object just reached, so it can be checked against the collection's
    // current count.
    if (Index) {
      auto* Items = dynamic_cast<TCollection*>(Target);
      if (!Items) throw EConvertError(std::string(Sub) + " is no collection");
      if (*Index < 0 || *Index >= Items->Count())
        throw EConvertError(std::string(Sub) + " has no item " + std::to_string(*Index));
      Target = Items->Items(*Index);
    }
  }
  const TPropInfo* P = Target->ClassType().FindProperty(Path);
  if (!P) throw EConvertError(std::string(Path) + " is no property of " + Target->ClassName());
  return {Target, P};
}

void SetPropertyText(TPersistent& Root, std::string_view Path, std::string_view Text) {
  const TPropertyPath Found = FindPropertyPath(Root, Path);
  // Checked before parsing, so a read-only property is reported as such whatever the text holds.
  if (!Found.Prop->Set) throw EConvertError(Found.Prop->Name + " is read-only");
  SetPropValue(*Found.Instance, Found.Prop->Name, PropValueFromText(*Found.Prop, Text));
}

}  // namespace tapkit
