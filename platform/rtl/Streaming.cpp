/*
 * Turns a root component and the components it owns into JSON and reads such a document back into
 * an existing root. The writer compares each component with a fresh instance of its class, where
 * one can be made, and leaves out values with a declared default that reading would restore
 * anyway. The reader works in passes over lists it keeps for one run: it sets properties in file
 * order and queues component references, then resolves the references, checks the parent chains
 * and calls Loaded. When a pass fails, it destroys the components it created and passes the error
 * on. A parsed document can also be kept and read into several roots.
 */
#include "Streaming.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_set>

namespace tapkit {

namespace {

using json = nlohmann::ordered_json;

// Walks the text one character at a time: the lead byte tells how many continuation bytes follow,
// and each of those adds six bits to the code. Empty text passes.
bool IsUTF8(std::string_view S) {
  size_t I = 0;
  while (I < S.size()) {
    unsigned char C = static_cast<unsigned char>(S[I]);
    size_t Extra;
    uint32_t Code;
    if (C < 0x80) {
      ++I;
      continue;
    } else if ((C & 0xE0) == 0xC0) {
      Extra = 1, Code = C & 0x1F;
    } else if ((C & 0xF0) == 0xE0) {
      Extra = 2, Code = C & 0x0F;
    } else if ((C & 0xF8) == 0xF0) {
      Extra = 3, Code = C & 0x07;
    } else {
      return false;
    }
    if (I + Extra >= S.size()) return false;
    for (size_t K = 1; K <= Extra; ++K) {
      unsigned char D = static_cast<unsigned char>(S[I + K]);
      if ((D & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (D & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF.
    static constexpr uint32_t Least[4] = {0, 0x80, 0x800, 0x10000};
    // Least is indexed by the number of continuation bytes. The bytes C0 80 decode to 0, which is
    // below Least[1] = 0x80, so this two-byte form of zero is refused.
    if (Code < Least[Extra] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
    I += Extra + 1;
  }
  return true;
}

std::string Label(const TComponent& C) { return C.Name().empty() ? C.ClassName() : C.Name(); }

// ---------------------------------------------------------------------------
// Writing

class TWriter {
 public:
  explicit TWriter(const TComponent& Root) : FRoot(Root) {}

  // Writes one component without those it owns; WriteComponentsToJSON lists them beside the root.
  // The ancestor belongs to this call alone, which is why SubObject may change it.
  json Component(const TComponent& C) {
    json J = json::object();
    J["class"] = C.ClassName();
    J["name"] = C.Name();
    const std::unique_ptr<TComponent> Ancestor = NewInstance(C);
    J["properties"] = Properties(C, Ancestor.get(), false, Label(C));
    return J;
  }

 private:
  [[noreturn]] static void Fail(const std::string& Path, const std::string& Message) {
    throw EWriteError("Error writing " + Path + ": " + Message);
  }

  // What reading starts from: a component of C's class as its constructor
  // leaves it, or none when the class cannot be created by name.
  static std::unique_ptr<TComponent> NewInstance(const TComponent& C) {
    // Another class registered under the same name would give the wrong starting values, so the
    // class found must be the component's own. The factory gets no owner, which leaves the
    // unique_ptr alone in charge of destroying the instance.
    const TClass* Class = FindClass(C.ClassName());
    if (!Class || Class != &C.ClassType() || !Class->Factory()) return nullptr;
    try {
      return std::unique_ptr<TComponent>(Class->Factory()(nullptr));
    } catch (const std::exception&) {
      // A constructor that throws does not stop the writing: the component is then handled as one
      // without an ancestor.
      return nullptr;
    }
  }

  // Reading starts from what the constructor leaves, and a constructor may
  // set other values than the class declares (an edit's white background
  // where edits declare none, a font of size 14 where fonts declare 10). So
  // a property with a declared default is left out only where it equals the
  // same property of a newly constructed component (Ancestor). Without one,
  // a component's own property is left out at its declared default and a
  // sub-object's is always written.
  json Properties(const TPersistent& Instance, TPersistent* Ancestor, bool InSubObject, const std::string& Path) {
    json Out = json::object();
    for (const TPropInfo* P : Instance.ClassType().Properties()) {
      const std::string PropPath = Path + "." + P->Name;
      if (P->Kind == TPropKind::Object) {
        TPersistent* Sub = P->Object ? P->Object(const_cast<TPersistent&>(Instance)) : nullptr;
        if (!Sub) continue;
        TPersistent* AncestorSub = Ancestor && P->Object ? P->Object(*Ancestor) : nullptr;
        // The constructor may leave an object of another class in this property. Sub's property
        // accessors would not fit it, so it is dropped and the sub-object is written in full.
        if (AncestorSub && &AncestorSub->ClassType() != &Sub->ClassType()) AncestorSub = nullptr;
        std::optional<json> J = SubObject(*Sub, AncestorSub, PropPath);
        if (J) Out[P->Name] = std::move(*J);
        continue;
      }
      // A property that cannot be set cannot be read back.
      if (!P->Get || !P->Set) continue;
      // Once there is an ancestor, the declared default counts only by existing. With 10 declared
      // and 14 left by the constructor, 14 is left out and 10 is written, since reading would
      // otherwise end with 14.
      const bool Unchanged = !P->Default ? false
                             : Ancestor  ? P->Get(Instance) == P->Get(*Ancestor)
                                         : !InSubObject && P->IsDefault(Instance);
      if (Unchanged) continue;
      Out[P->Name] = Value(*P, P->Get(Instance), PropPath);
    }
    return Out;
  }

  // None when the sub-object holds what the ancestor's does; without an
  // ancestor, everything is written (an empty list too).
  std::optional<json> SubObject(const TPersistent& Sub, TPersistent* Ancestor, const std::string& Path) {
    if (auto* S = dynamic_cast<const TStrings*>(&Sub)) {
      auto* A = dynamic_cast<const TStrings*>(Ancestor);
      if (A && SameLines(*S, *A)) return std::nullopt;
      json J = json::array();
      for (int I = 0; I < S->Count(); ++I) J.push_back(Text(S->Get(I), Path));
      return J;
    }
    if (auto* C = dynamic_cast<const TCollection*>(&Sub)) {
      auto* A = dynamic_cast<TCollection*>(Ancestor);
      // If just C is empty, an empty array is written, so that reading removes the items the
      // constructor adds.
      if (A && C->Count() == 0 && A->Count() == 0) return std::nullopt;
      // Reading clears the collection and adds one item per entry: item I
      // starts as the I-th item added to an emptied collection of the owner.
      if (A) A->Clear();
      json J = json::array();
      for (int I = 0; I < C->Count(); ++I) {
        TPersistent* Fresh = A ? A->Add() : nullptr;
        if (Fresh && &Fresh->ClassType() != &C->Items(I)->ClassType()) Fresh = nullptr;
        J.push_back(Properties(*C->Items(I), Fresh, true, Path + "[" + std::to_string(I) + "]"));
      }
      return J;
    }
    json J = Properties(Sub, Ancestor, true, Path);
    if (J.empty() && Ancestor) return std::nullopt;
    return J;
  }

  static bool SameLines(const TStrings& A, const TStrings& B) {
    if (A.Count() != B.Count()) return false;
    for (int I = 0; I < A.Count(); ++I)
      if (A.Get(I) != B.Get(I)) return false;
    return true;
  }

  // The JSON library throws on invalid UTF-8 when the document is dumped, but by then the property
  // is no longer known. Checking here lets the error name it.
  static json Text(const std::string& S, const std::string& Path) {
    if (!IsUTF8(S)) Fail(Path, "the text is not UTF-8");
    return S;
  }

  json Value(const TPropInfo& P, const TPropValue& V, const std::string& Path) {
    switch (P.Kind) {
      case TPropKind::Integer:
      case TPropKind::Color:
        return std::get<int64_t>(V);
      case TPropKind::Boolean:
        return std::get<bool>(V);
      case TPropKind::Float:
      case TPropKind::DateTime: {
        double D = std::get<double>(V);
        // The JSON library would write NaN and infinities as null, which Convert refuses when a
        // number is expected.
        if (!std::isfinite(D)) Fail(Path, "not a finite number");
        return D;
      }
      case TPropKind::String:
        return Text(std::get<std::string>(V), Path);
      case TPropKind::Enum: {
        int64_t O = std::get<int64_t>(V);
        if (O < 0 || O >= static_cast<int64_t>(P.Names.size()))
          Fail(Path, "no name for value " + std::to_string(O));
        return P.Names[static_cast<size_t>(O)];
      }
      case TPropKind::Set: {
        uint64_t Mask = static_cast<uint64_t>(std::get<int64_t>(V));
        json J = json::array();
        // Bits are taken from the lowest up, and the loop ends once no set bit is left. A mask of
        // 5 gives Names[0] and Names[2]; a mask of 0 gives an empty array.
        for (size_t Bit = 0; Bit < 64 && Mask; ++Bit, Mask >>= 1) {
          if (!(Mask & 1)) continue;
          if (Bit >= P.Names.size()) Fail(Path, "no name for set element " + std::to_string(Bit));
          J.push_back(P.Names[Bit]);
        }
        return J;
      }
      case TPropKind::Component: {
        TComponent* C = std::get<TComponent*>(V);
        if (!C) return nullptr;
        // The root does not own itself, so it has to be recognised before the owner test below,
        // which would refuse it.
        if (C == &FRoot) return FRoot.Name();
        // A reference is stored as a bare name that ResolveFixups looks up in the root, so the
        // target must belong to the root and have a name.
        if (C->Owner() != &FRoot) Fail(Path, "refers to " + Label(*C) + ", which is not on " + Label(FRoot));
        if (C->Name().empty()) Fail(Path, "refers to a " + C->ClassName() + " without a name");
        return C->Name();
      }
      // Properties sends sub-objects to SubObject and does not come here with them.
      case TPropKind::Object:
        break;
    }
    return nullptr;
  }

  const TComponent& FRoot;
};

// ---------------------------------------------------------------------------
// Reading

struct TFixup {
  // A component reference waiting for ResolveFixups. The pointer does not own the instance, which
  // may be a collection item and must stay alive until then.
  TPersistent* Instance;
  const TPropInfo* Prop;
  std::optional<std::string> Name;  // none for null
  std::string Path;
};

// Serves a single Run: the lists below describe one document read into one root and are not
// cleared afterwards.
class TReader {
 public:
  explicit TReader(TComponent& Root) : FRoot(Root) {}

  void Run(const json& Doc) {
    if (!Doc.is_object()) Fail("the form file", "an object expected");
    // Taken before anything is created, so that ReadComponent can tell components the root already
    // had from those made for earlier entries.
    FExisting.insert(FRoot.ComponentList().begin(), FRoot.ComponentList().end());
    Mark(FRoot);
    try {
      ReadAll(Doc);
    } catch (...) {
      Unmark(FRoot);
      // Created components are destroyed below, so only reused ones need their flags taken back. A
      // component whose SetName failed is in FCreated but not yet in FRead, and is destroyed as
      // well.
      const std::unordered_set<TComponent*> Created(FCreated.begin(), FCreated.end());
      for (TComponent* C : FRead)
        if (!Created.count(C)) Unmark(*C);
      FRoot.DestroyComponents(FCreated);
      throw;
    }
    // ReadAll has already cleared csReading; csLoading stays set until the last Loaded has
    // returned.
    FRoot.SetComponentStateFlag(csLoading, false);
    for (TComponent* C : FRead) C->SetComponentStateFlag(csLoading, false);
  }

 private:
  [[noreturn]] static void Fail(const std::string& Path, const std::string& Message) {
    throw EReadError("Error reading " + Path + ": " + Message);
  }

  static void Mark(TComponent& C) {
    C.SetComponentStateFlag(csLoading, true);
    C.SetComponentStateFlag(csReading, true);
  }
  static void Unmark(TComponent& C) {
    C.SetComponentStateFlag(csLoading, false);
    C.SetComponentStateFlag(csReading, false);
  }

  // Turns a misspelt key into an error instead of ignoring it. Keys are compared with case.
  static void CheckKeys(const json& Object, const std::string& Path, std::initializer_list<const char*> Known) {
    for (const auto& Item : Object.items()) {
      const std::string& Key = Item.key();
      if (std::none_of(Known.begin(), Known.end(), [&Key](const char* K) { return Key == K; }))
        Fail(Path, "unknown key \"" + Key + "\"");
    }
  }

  // A missing key gives an empty string, so a caller that must tell missing from empty has to ask
  // first, as ReadAll does for the root's name.
  static std::string OptionalString(const json& Object, const char* Key, const std::string& Path) {
    auto It = Object.find(Key);
    if (It == Object.end()) return {};
    if (!It->is_string()) Fail(Path, std::string("\"") + Key + "\" must be a string");
    return It->get<std::string>();
  }

  void ReadAll(const json& Doc) {
    CheckKeys(Doc, "the form file", {"class", "name", "properties", "components"});
    // Without a name in the file the root keeps its own; an empty name in the file is passed to
    // SetName.
    std::string RootName = Doc.contains("name") ? OptionalString(Doc, "name", "the form file") : FRoot.Name();
    std::string RootLabel = RootName.empty() ? FRoot.ClassName() : RootName;
    try {
      FRoot.SetName(RootName);
    } catch (const std::exception& E) {
      Fail(RootLabel, E.what());
    }
    if (auto It = Doc.find("properties"); It != Doc.end()) ReadProperties(FRoot, *It, RootLabel);

    if (auto It = Doc.find("components"); It != Doc.end()) {
      if (!It->is_array()) Fail(RootLabel, "\"components\" must be an array");
      for (size_t I = 0; I < It->size(); ++I) ReadComponent((*It)[I], RootLabel + ".components[" + std::to_string(I) + "]");
    }

    // References may point to later entries, so they wait until all entries are read. The nesting
    // check follows, to see any parent set through a reference, and comes before Loaded so that no
    // Loaded meets a cycle among the components read.
    ResolveFixups();
    CheckNesting();

    // The flag is cleared on all components before the first Loaded, so a Loaded that looks at
    // another component does not find it still marked as reading.
    FRoot.SetComponentStateFlag(csReading, false);
    for (TComponent* C : FRead) C->SetComponentStateFlag(csReading, false);
    for (TComponent* C : FRead) CallLoaded(*C);
    CallLoaded(FRoot);
  }

  void ReadComponent(const json& Entry, const std::string& EntryPath) {
    if (!Entry.is_object()) Fail(EntryPath, "an object expected");
    CheckKeys(Entry, EntryPath, {"class", "name", "properties"});
    auto ClassIt = Entry.find("class");
    if (ClassIt == Entry.end() || !ClassIt->is_string()) Fail(EntryPath, "\"class\" must be a string");
    const std::string ClassName = ClassIt->get<std::string>();
    const std::string Name = OptionalString(Entry, "name", EntryPath);
    const std::string Path = Name.empty() ? ClassName : Name;

    TComponent* C = nullptr;
    // Reuses a component only if the root had it before this run, its class name matches and no
    // earlier entry took it. The insert stands last because it records the use: a second entry of
    // the same name finds it taken and goes on to create a component.
    if (TComponent* E = FRoot.FindComponent(Name);
        E && E->ClassName() == ClassName && FExisting.count(E) &&
        FReused.insert(E).second) {
      C = E;
    } else {
      try {
        C = CreateComponent(ClassName, &FRoot);
      } catch (const std::exception& Ex) {
        Fail(Path, Ex.what());
      }
      // Recorded before SetName, which may throw; Run could not destroy the component otherwise.
      // It is also marked first, so SetName already runs with the loading flags set.
      FCreated.push_back(C);
      Mark(*C);
      try {
        C->SetName(Name);
      } catch (const std::exception& Ex) {
        Fail(Path, Ex.what());
      }
    }
    // Needed for a reused component; for a new one it only sets the same flags again.
    Mark(*C);
    FRead.push_back(C);
    if (auto It = Entry.find("properties"); It != Entry.end()) ReadProperties(*C, *It, Path);
  }

  void ReadProperties(TPersistent& Instance, const json& Props, const std::string& Path) {
    if (!Props.is_object()) Fail(Path, "properties must be an object");
    for (const auto& [Key, Value] : Props.items()) {
      const std::string PropPath = Path + "." + Key;
      const TPropInfo* P = Instance.ClassType().FindProperty(Key);
      if (!P) Fail(PropPath, "unknown property of " + Instance.ClassName());
      // An EReadError from further down already names the full path and passes unchanged; anything
      // else, such as an exception from a setter, gets this property's path. EReadError is a
      // std::exception too, so its handler must come first.
      try {
        ReadProperty(Instance, *P, Value, PropPath);
      } catch (const EReadError&) {
        throw;
      } catch (const std::exception& E) {
        Fail(PropPath, E.what());
      }
    }
  }

  void ReadProperty(TPersistent& Instance, const TPropInfo& P, const json& V, const std::string& Path) {
    // A sub-object is filled in place and never assigned, so it is handled before the test for a
    // setter.
    if (P.Kind == TPropKind::Object) {
      TPersistent* Sub = P.Object ? P.Object(Instance) : nullptr;
      if (!Sub) Fail(Path, "no object to read into");
      ReadObject(*Sub, V, Path);
      return;
    }
    if (!P.Set) Fail(Path, "the property is read-only");
    // The target may come later in the file, so just its name is kept for now. A null is queued as
    // well, and is set in the same pass.
    if (P.Kind == TPropKind::Component) {
      if (V.is_null())
        FFixups.push_back({&Instance, &P, std::nullopt, Path});
      else if (V.is_string())
        FFixups.push_back({&Instance, &P, V.get<std::string>(), Path});
      else
        Fail(Path, "a component name expected");
      return;
    }
    P.Set(Instance, Convert(P, V, Path));
  }

  // Pairs BeginUpdate with EndUpdate, also when reading an item throws.
  struct TUpdating {
    explicit TUpdating(TCollection& C) : Collection(C) { C.BeginUpdate(); }
    ~TUpdating() { Collection.EndUpdate(); }
    TCollection& Collection;
  };

  void ReadObject(TPersistent& Sub, const json& V, const std::string& Path) {
    if (auto* S = dynamic_cast<TStrings*>(&Sub)) {
      if (V.is_string()) {
        S->SetText(V.get<std::string>());
        return;
      }
      if (!V.is_array()) Fail(Path, "a list of lines expected");
      // All lines are checked before the list is cleared, so a bad entry leaves the old lines in
      // place.
      for (const json& Line : V)
        if (!Line.is_string()) Fail(Path, "a list of lines expected");
      S->Clear();
      for (const json& Line : V) S->Add(Line.get<std::string>());
      return;
    }
    if (auto* C = dynamic_cast<TCollection*>(&Sub)) {
      if (!V.is_array()) Fail(Path, "a list of items expected");
      TUpdating G(*C);
      // Unlike a string list, a collection is cleared before its entries are checked, so a bad
      // entry leaves it with the items read so far.
      C->Clear();
      for (size_t I = 0; I < V.size(); ++I) {
        const std::string ItemPath = Path + "[" + std::to_string(I) + "]";
        if (!V[I].is_object()) Fail(ItemPath, "an object expected");
        ReadProperties(*C->Add(), V[I], ItemPath);
      }
      return;
    }
    if (!V.is_object()) Fail(Path, "an object expected");
    ReadProperties(Sub, V, Path);
  }

  static int64_t NameIndex(const TPropInfo& P, const json& V, const std::string& Path) {
    if (!V.is_string()) Fail(Path, "a name expected");
    const std::string S = V.get<std::string>();
    // Case is ignored and the first match wins. With the names Left, Right and Center, the text
    // "right" gives 1.
    for (size_t I = 0; I < P.Names.size(); ++I)
      if (SameText(P.Names[I], S)) return static_cast<int64_t>(I);
    Fail(Path, "unknown value '" + S + "'");
  }

  static TPropValue Convert(const TPropInfo& P, const json& V, const std::string& Path) {
    switch (P.Kind) {
      case TPropKind::Integer:
      case TPropKind::Color:
        // Tested first because a large unsigned number also counts as an integer and would wrap to
        // a negative one: 9223372036854775808 is one past the limit. A number written as 1.0 is a
        // float and is refused below.
        if (V.is_number_unsigned() && V.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
          Fail(Path, "value out of range");
        if (!V.is_number_integer()) Fail(Path, "an integer expected");
        return V.get<int64_t>();
      case TPropKind::Boolean:
        if (!V.is_boolean()) Fail(Path, "true or false expected");
        return V.get<bool>();
      case TPropKind::Float:
      case TPropKind::DateTime:
        // Whole numbers are accepted too, so 3 reads as 3.0.
        if (!V.is_number()) Fail(Path, "a number expected");
        return V.get<double>();
      case TPropKind::String:
        if (!V.is_string()) Fail(Path, "a string expected");
        return V.get<std::string>();
      case TPropKind::Enum:
        return NameIndex(P, V, Path);
      case TPropKind::Set: {
        if (!V.is_array()) Fail(Path, "a list of names expected");
        int64_t Mask = 0;
        for (const json& E : V) {
          int64_t Bit = NameIndex(P, E, Path);
          // Keeps the shift below the sign bit of the mask. Repeated names set the same bit again,
          // and order is lost: the second and first names together give 2 | 1 = 3.
          if (Bit >= 63) Fail(Path, "set element out of range");
          Mask |= int64_t{1} << Bit;
        }
        return Mask;
      }
      case TPropKind::Object:
      case TPropKind::Component:
        break;
    }
    Fail(Path, "cannot be read as a value");
  }

  void ResolveFixups() {
    for (const TFixup& F : FFixups) {
      TComponent* Target = nullptr;
      // Without a name, Target stays null and the property is set to null. Otherwise owned
      // components are tried before the root, so an owned one wins if both match.
      if (F.Name) {
        Target = FRoot.FindComponent(*F.Name);
        if (!Target && SameText(FRoot.Name(), *F.Name)) Target = &FRoot;
        if (!Target) Fail(F.Path, "component '" + *F.Name + "' not found");
      }
      try {
        F.Prop->Set(*F.Instance, Target);
      } catch (const std::exception& E) {
        Fail(F.Path, E.what());
      }
    }
  }

  // Rendering and the other walks of a tree of controls go as deep as it
  // is nested; each walk up stops at the bound, a cycle included.
  void CheckNesting() {
    for (TComponent* C : FRead) {
      int Depth = 0;
      // Counts the parents of C. Exactly MaxNestingDepth of them pass and one more fails. A cycle
      // further up that does not contain C never meets the first test and ends at the count.
      for (const TComponent* P = C->GetParentComponent(); P; P = P->GetParentComponent()) {
        if (P == C) Fail(Label(*C), "the component is placed inside itself");
        if (++Depth > MaxNestingDepth)
          Fail(Label(*C), "components nested more than " + std::to_string(MaxNestingDepth) + " levels deep");
      }
    }
  }

  void CallLoaded(TComponent& C) {
    try {
      C.Loaded();
    } catch (const std::exception& E) {
      Fail(Label(C), E.what());
    }
  }

  TComponent& FRoot;
  std::unordered_set<TComponent*> FExisting;
  // Existing components already taken by an entry, so that none is read twice.
  std::set<TComponent*> FReused;
  // What Run destroys on an error.
  std::vector<TComponent*> FCreated;
  // Created and reused components in file order, which is also the order of the Loaded calls.
  std::vector<TComponent*> FRead;
  std::vector<TFixup> FFixups;
};

}  // namespace

// The list is flat: nesting among controls shows only in their properties, not in the shape of the
// document. An error raised for one component ends the whole call with no text returned.
std::string WriteComponentsToJSON(const TComponent& Root) {
  TWriter W(Root);
  json Doc = W.Component(Root);
  json List = json::array();
  for (const TComponent* C : Root.ComponentList()) List.push_back(W.Component(*C));
  Doc["components"] = std::move(List);
  return Doc.dump(2);
}

namespace {

// Turns the JSON library's own exceptions into EReadError, so callers have one type to catch for
// bad text and bad content.
json Parse(std::string_view Json) {
  try {
    return json::parse(Json.begin(), Json.end());
  } catch (const json::exception& E) {
    throw EReadError(std::string("Invalid form file: ") + E.what());
  }
}

}  // namespace

void ReadComponentsFromJSON(TComponent& Root, std::string_view Json) { TReader(Root).Run(Parse(Json)); }

// Defined here, so the header needs no JSON library.
struct TFormFile::TDocument {
  json Doc;
};

TFormFile::TFormFile(std::string_view Json) : FDocument(std::make_shared<const TDocument>(TDocument{Parse(Json)})) {}

TFormFile::~TFormFile() = default;

// The document is only read, and all changes go to Root and to a reader made for this call, so
// calls with different roots can share one file.
void ReadComponentsFromJSON(TComponent& Root, const TFormFile& File) { TReader(Root).Run(File.FDocument->Doc); }

}  // namespace tapkit
