/*
 * Builds the JSON and pictures that describe a form to a page. PropertyRows walks the properties
 * an object's class lists through TRows, which appends to one flat array and recurses into
 * sub-objects and collections, so a parent's row comes before those of its members and their paths
 * begin with its own. Outline instead nests nodes by parent. Values whose editor can draw them are
 * painted on a canvas and embedded as PNG data URLs. The result is a snapshot; nothing is kept
 * between calls.
 */
#include "PropertyRows.h"

#include <algorithm>
#include <memory>

#include "ide/DesignIntf.h"

namespace tapkit::design {

namespace {

using json = nlohmann::json;

// Three bytes make four digits; a rest of one or two bytes is padded with "=". The single byte "M"
// (77) gives the values 19 and 16, so "TQ==".
std::string Base64(std::string_view Data) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string Out;
  Out.reserve((Data.size() + 2) / 3 * 4);
  size_t I = 0;
  for (; I + 2 < Data.size(); I += 3) {
    // Through uint8_t, because a plain char may be signed, and a byte above 127 would then set all
    // the higher bits.
    const uint32_t N = static_cast<uint8_t>(Data[I]) << 16 | static_cast<uint8_t>(Data[I + 1]) << 8 |
                       static_cast<uint8_t>(Data[I + 2]);
    for (int Shift : {18, 12, 6, 0}) Out += Digits[(N >> Shift) & 63];
  }
  if (I < Data.size()) {
    uint32_t N = static_cast<uint8_t>(Data[I]) << 16;
    if (I + 1 < Data.size()) N |= static_cast<uint8_t>(Data[I + 1]) << 8;
    Out += Digits[(N >> 18) & 63];
    Out += Digits[(N >> 12) & 63];
    Out += I + 1 < Data.size() ? Digits[(N >> 6) & 63] : '=';
    Out += '=';
  }
  return Out;
}

const char* KindName(TPropKind K) {
  switch (K) {
    case TPropKind::Integer: return "integer";
    case TPropKind::Boolean: return "boolean";
    case TPropKind::Float: return "float";
    case TPropKind::String: return "string";
    case TPropKind::Color: return "color";
    case TPropKind::Enum: return "enum";
    case TPropKind::Set: return "set";
    case TPropKind::DateTime: return "datetime";
    case TPropKind::Object: return "object";
    case TPropKind::Component: return "component";
  }
  return "";
}

bool IsInside(const TIWBaseControl& Control, const TIWBaseControl& Outer) {
  for (const TIWBaseControl* P = &Control; P; P = P->Parent())
    if (P == &Outer) return true;
  return false;
}

// The components a reference of Instance may name: those of its class,
// and for a control's Parent none inside the control itself.
json Choices(TIWAppForm& Form, TPersistent& Instance, const TPropInfo& P) {
  json Names = json::array({""});
  if (!P.RefClass) return Names;
  const TClass& Wanted = P.RefClass();
  const auto* Self = dynamic_cast<const TIWBaseControl*>(&Instance);
  const auto Eligible = [&](const TComponent& C) {
    if (&C == &Instance || !C.ClassType().InheritsFrom(Wanted)) return false;
    const auto* Control = dynamic_cast<const TIWBaseControl*>(&C);
    // A control's references leave out everything inside it, since a parent taken from there would
    // close the tree into a loop. The test applies to whichever reference the control has, not
    // only Parent.
    return !(Self && Control && IsInside(*Control, *Self));
  };
  if (Eligible(Form)) Names.push_back(Form.Name());
  for (const TComponent* C : Form.ComponentList())
    if (Eligible(*C)) Names.push_back(C->Name());
  return Names;
}

// Form is kept for Choices; Rows is the caller's array, appended to in place.
struct TRows {
  TIWAppForm& Form;
  json& Rows;

  void Add(TPersistent& Instance, const std::string& Prefix, int Depth) {
    for (const TPropInfo* P : Instance.ClassType().Properties()) {
      const std::string Path = Prefix + P->Name;
      json Row = {{"path", Path}, {"kind", KindName(P->Kind)}, {"readOnly", !P->Set}};
      if (P->Kind == TPropKind::Object) {
        TPersistent* Sub = P->Object ? P->Object(Instance) : nullptr;
        // An object property that yields nothing gets no row at all, not an empty one.
        if (!Sub) continue;
        if (auto* Lines = dynamic_cast<TStrings*>(Sub)) {
          Row["kind"] = "strings";
          // Editable even where the property has no setter: the list's contents change, not the
          // property.
          Row["readOnly"] = false;
          Row["value"] = Lines->Text();
          Rows.push_back(std::move(Row));
        } else if (auto* Items = dynamic_cast<TCollection*>(Sub)) {
          AddCollection(*Items, std::move(Row), Depth);
        } else {
          Row["value"] = "";
          Row["readOnly"] = true;
          Rows.push_back(std::move(Row));
          // Depth starts at 0, so members down to depth 4 are listed, and an object found at that
          // depth shows only its own row. The limit also ends the walk where objects refer back to
          // each other.
          if (Depth < 4) Add(*Sub, Path + ".", Depth + 1);
        }
        continue;
      }
      if (P->Kind == TPropKind::Component) {
        Row["value"] = PropValueToText(*P, P->Get(Instance));
        Row["choices"] = Choices(Form, Instance, *P);
        Rows.push_back(std::move(Row));
        continue;
      }
      const std::unique_ptr<TPropertyEditor> Editor = GetPropertyEditor(Instance, *P);
      const TPropertyAttributes Attributes = Editor->GetAttributes();
      Row["value"] = Editor->GetValue();
      Row["editor"] = GetPropertyEditorClass(Instance, *P).Name;
      Row["dialog"] = P->Set && (Attributes & paDialog) != 0;
      Row["list"] = P->Set && (Attributes & paValueList) != 0;
      if (auto* Drawing = dynamic_cast<ICustomPropertyListDrawing*>(Editor.get()))
        Row["swatch"] = DrawnValue(*Drawing, Row["value"].get<std::string>(), 16, 16);
      if (P->Kind == TPropKind::Enum || P->Kind == TPropKind::Set) Row["names"] = P->Names;
      Rows.push_back(std::move(Row));
    }
  }

  void AddCollection(TCollection& Items, json Row, int Depth) {
    // Copied out before Row is moved into Rows below, as the item rows still need it.
    const std::string Path = Row["path"];
    const int Count = Items.Count();
    Row["kind"] = "collection";
    Row["readOnly"] = false;
    Row["count"] = Count;
    Row["value"] = "(" + std::to_string(Count) + (Count == 1 ? " item)" : " items)");
    Rows.push_back(std::move(Row));
    if (Depth >= 4) return;
    for (int I = 0; I < Count; ++I) {
      TCollectionItem& Item = *Items.Items(I);
      const std::string ItemPath = Path + "[" + std::to_string(I) + "]";
      Rows.push_back({{"path", ItemPath},
                      {"kind", "item"},
                      {"readOnly", true},
                      {"value", Item.DisplayName()},
                      {"collection", Path},
                      {"index", I},
                      {"count", Count}});
      Add(Item, ItemPath + ".", Depth + 1);
    }
  }
};

std::string Label(const TComponent& C) { return C.Name().empty() ? C.ClassName() : C.Name(); }

json Node(const TComponent& C, std::string Note) {
  return {{"name", Label(C)}, {"class", C.ClassName()}, {"note", std::move(Note)}, {"children", json::array()}};
}

json ControlNode(const TIWBaseControl& C, TPoint Origin, const TIWAppForm& Form) {
  // Positions are relative to the container, so the origin is summed on the way down: a child at
  // 10 in a container at 385 lies at 395, off a form 390 wide.
  const TPoint At{Origin.X + C.Left(), Origin.Y + C.Top()};
  std::string Note;
  // A size of zero or less is noted first, whatever the position. Touching an edge counts as
  // outside: a control at -50, 50 wide, ends at 0 and is off the form.
  if (C.Width() <= 0 || C.Height() <= 0)
    Note = "no size";
  else if (At.X >= Form.Width() || At.Y >= Form.Height() || At.X + C.Width() <= 0 || At.Y + C.Height() <= 0)
    Note = "off the form";
  json N = Node(C, std::move(Note));
  if (const TIWContainer* Inner = C.AsContainer())
    for (const TIWBaseControl* Child : Inner->ControlList()) N["children"].push_back(ControlNode(*Child, At, Form));
  return N;
}

}  // namespace

std::string PNGDataURL(std::string_view PNGData) { return "data:image/png;base64," + Base64(PNGData); }

std::string PNGDataURL(const TCanvas& Canvas) { return PNGDataURL(Canvas.PNGData()); }

void DrawValue(ICustomPropertyListDrawing& Drawing, const std::string& Value, TCanvas& C) {
  C.Font().Size = 9;
  Drawing.ListDrawValue(Value, C, Rect(0, 0, C.Width(), C.Height()), false);
  // Drawn as a color, "none" comes out black, which it is not in a page.
  bool None = false;
  // Not every value is a color; one that does not convert is simply left as drawn.
  try {
    None = StringToIWColor(Value) == clNone;
  } catch (const EConvertError&) {
  }
  if (None) DrawNoColorSwatch(C, Rect(0, 0, C.Height(), C.Height()));
}

std::string DrawnValue(ICustomPropertyListDrawing& Drawing, const std::string& Value, int Width, int Height) {
  TCanvas C(Width, Height);
  DrawValue(Drawing, Value, C);
  return PNGDataURL(C);
}

json PropertyRows(TIWAppForm& Form, TPersistent& Instance) {
  json Rows = json::array();
  // Added by hand, and only for components; any other object starts with its own properties.
  if (auto* C = dynamic_cast<TComponent*>(&Instance))
    Rows.push_back({{"path", "Name"}, {"kind", "name"}, {"readOnly", false}, {"value", C->Name()}});
  TRows{Form, Rows}.Add(Instance, "", 0);
  return Rows;
}

json Outline(TIWAppForm& Form) {
  json Root = Node(Form, "");
  for (const TIWBaseControl* C : Form.ControlList()) Root["children"].push_back(ControlNode(*C, TPoint{0, 0}, Form));
  json Tree = json::array({std::move(Root)});
  // The tree above reaches only controls that hang from the form; this pass adds the rest. A
  // control with a parent is skipped, since its parent's node lists it.
  for (const TComponent* C : Form.ComponentList()) {
    const auto* Control = dynamic_cast<const TIWBaseControl*>(C);
    if (!Control)
      Tree.push_back(Node(*C, "not a control"));
    else if (!Control->Parent()) {
      json N = ControlNode(*Control, TPoint{0, 0}, Form);
      // Replaces whatever note its size or position gave; its children keep theirs.
      N["note"] = "no parent";
      Tree.push_back(std::move(N));
    }
  }
  return Tree;
}

}  // namespace tapkit::design
