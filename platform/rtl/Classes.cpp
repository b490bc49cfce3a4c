/*
 * Implements the run-time object model on two kinds of state: one static TClass per class, which
 * lists its properties as getters and setters, and the lists that components and collections keep
 * of what they own. Assign, GetPropValue and SetPropValue walk the TClass tables, and a form's
 * classes are created by name through a locked registry. A component joins its owner in its
 * constructor and leaves in its destructor, which first tells the others of the removal and then
 * destroys its own children. Collection items join and leave the same way, with an update count
 * that folds several changes into one notice.
 */
#include "Classes.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>

namespace tapkit {

namespace {

[[noreturn]] void ListIndexError(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

[[noreturn]] void WrongType(const std::string& Prop, const char* Expected) {
  throw EConvertError("Invalid value for property " + Prop + ": " + Expected + " expected");
}

// ASCII only, whatever the locale: "Edit_1" passes, "1Edit" fails on its first character, and
// bytes above 127 fail everywhere.
bool IsValidIdent(std::string_view S) {
  if (S.empty()) return false;
  auto Letter = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; };
  if (!Letter(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Published properties

namespace detail {

// The variant must hold exactly an int64_t: a bool or a double is refused, not converted. Min and
// Max are inclusive and fixed when the property is declared; a set of 5 names gets 0 to 31.
int64_t PropInteger(const TPropValue& V, const std::string& Prop, int64_t Min, int64_t Max) {
  const int64_t* I = std::get_if<int64_t>(&V);
  if (!I) WrongType(Prop, "an integer");
  if (*I < Min || *I > Max)
    throw EConvertError("Value " + std::to_string(*I) + " out of range for property " + Prop);
  return *I;
}

bool PropBoolean(const TPropValue& V, const std::string& Prop) {
  const bool* B = std::get_if<bool>(&V);
  if (!B) WrongType(Prop, "a boolean");
  return *B;
}

double PropFloat(const TPropValue& V, const std::string& Prop) {
  if (const double* D = std::get_if<double>(&V)) return *D;
  // Integers above 2^53 may be rounded here.
  if (const int64_t* I = std::get_if<int64_t>(&V)) return static_cast<double>(*I);
  WrongType(Prop, "a number");
}

const std::string& PropString(const TPropValue& V, const std::string& Prop) {
  const std::string* S = std::get_if<std::string>(&V);
  if (!S) WrongType(Prop, "a string");
  return *S;
}

TComponent* PropComponent(const TPropValue& V, const std::string& Prop, const TClass& (*RefClass)()) {
  TComponent* const* C = std::get_if<TComponent*>(&V);
  if (!C) WrongType(Prop, "a component");
  // A null reference passes, which is how a reference is cleared. The generated setter
  // static_casts the result to the declared class, so this check is what makes that cast valid.
  // RefClass is called only now, when the class tables can already refer to each other.
  if (*C && RefClass && !(*C)->InheritsFrom(RefClass()))
    throw EConvertError("Invalid value for property " + Prop + ": " + (*C)->ClassName() + " is not a " +
                        RefClass().Name());
  return *C;
}

}  // namespace detail

bool TPropInfo::IsDefault(const TPersistent& Instance) const {
  if (Kind == TPropKind::Object) {
    // The accessor takes a mutable instance because it serves in-place editing; here the
    // sub-object is only read.
    TPersistent* Sub = Object ? Object(const_cast<TPersistent&>(Instance)) : nullptr;
    if (!Sub) return true;
    // Lists have no published content to compare, so emptiness decides: a single blank line
    // already makes a string list non-default.
    if (auto* S = dynamic_cast<const TStrings*>(Sub)) return S->Count() == 0;
    if (auto* C = dynamic_cast<const TCollection*>(Sub)) return C->Count() == 0;
    // Read-only values are not stored, so they do not count.
    for (const TPropInfo* P : Sub->ClassType().Properties())
      if ((P->Kind == TPropKind::Object || P->Set) && !P->IsDefault(*Sub)) return false;
    return true;
  }
  if (!Default || !Get) return false;
  // Variants compare the held type before the value, so an int64_t 0 differs from a double 0.0. It
  // works because the property list casts the default to the same type as the getter's result.
  return Get(Instance) == *Default;
}

// FAll points into this class's FProps and into those of its ancestors, so FProps must not change
// afterwards and a parent must be complete first and outlive its children. With inherited Left,
// Top and own Top, Width, the result is Left, own Top, Width.
TClass::TClass(std::string Name, const TClass* Parent, std::vector<TPropInfo> Props, TComponentFactory Factory)
    : FName(std::move(Name)), FParent(Parent), FProps(std::move(Props)), FFactory(Factory) {
  if (FParent) FAll = FParent->Properties();
  for (const TPropInfo& P : FProps) {
    auto It = std::find_if(FAll.begin(), FAll.end(), [&](const TPropInfo* Q) { return SameText(Q->Name, P.Name); });
    if (It != FAll.end())
      *It = &P;
    else
      FAll.push_back(&P);
  }
}

const TPropInfo* TClass::FindProperty(std::string_view Name) const {
  for (const TPropInfo* P : FAll)
    if (SameText(P->Name, Name)) return P;
  return nullptr;
}

// Compares addresses, not names, so a class must have exactly one TClass object.
bool TClass::InheritsFrom(const TClass& Other) const {
  for (const TClass* C = this; C; C = C->FParent)
    if (C == &Other) return true;
  return false;
}

// ---------------------------------------------------------------------------
// TObject, TPersistent

const TClass& TObject::StaticClass() {
  // Built on the first call, under the language's guard for local statics. Each StaticClass asks
  // for its parent's while building its own, so parents come first whatever the order of static
  // initialization.
  static const TClass C("TObject", nullptr);
  return C;
}

const TClass& TPersistent::StaticClass() {
  static const TClass C("TPersistent", &TObject::StaticClass());
  return C;
}

void TPersistent::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  const TClass& Mine = ClassType();
  // A Source of this class or a derived one has every property in Mine, so the getters' casts
  // hold. Properties that only the derived class adds are not copied.
  if (!Source.InheritsFrom(Mine)) {
    Source.AssignTo(*this);
    return;
  }
  // Properties go through their setters in table order. If one throws, those before it stay
  // copied.
  for (const TPropInfo* P : Mine.Properties()) {
    if (P->Kind == TPropKind::Object) {
      TPersistent* To = P->Object ? P->Object(*this) : nullptr;
      TPersistent* From = P->Object ? P->Object(const_cast<TPersistent&>(Source)) : nullptr;
      // Assigned in place: each object keeps its own sub-object and no pointer changes hands. The
      // test for the same object covers accessors that return a shared one.
      if (To && From && To != From) To->Assign(*From);
    } else if (P->Get && P->Set) {
      P->Set(*this, P->Get(Source));
    }
  }
}

void TPersistent::AssignTo(TPersistent& Dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
}

namespace {

// Gives reading and writing the same errors. The reference stays valid as long as the class table
// does, not just for the call.
const TPropInfo& SimpleProperty(const TPersistent& Instance, std::string_view Name) {
  const TPropInfo* P = Instance.ClassType().FindProperty(Name);
  if (!P) throw EConvertError("Unknown property " + std::string(Name) + " of " + Instance.ClassName());
  if (P->Kind == TPropKind::Object) throw EConvertError("Property " + P->Name + " is a sub-object");
  return *P;
}

}  // namespace

TPropValue GetPropValue(const TPersistent& Instance, std::string_view Name) {
  return SimpleProperty(Instance, Name).Get(Instance);
}

void SetPropValue(TPersistent& Instance, std::string_view Name, const TPropValue& Value) {
  const TPropInfo& P = SimpleProperty(Instance, Name);
  if (!P.Set) throw EConvertError("Property " + P.Name + " is read-only");
  // The type and range are checked inside the setter, by the detail functions, before the member
  // function is called.
  P.Set(Instance, Value);
}

// ---------------------------------------------------------------------------
// TComponent

const TClass& TComponent::StaticClass() {
  static const TClass C("TComponent", &TPersistent::StaticClass(), {},
                        [](TComponent* O) -> TComponent* { return new TComponent(O); });
  return C;
}

// The name is still empty, so the insertion indexes nothing. The owner is notified while derived
// constructors have yet to run, so virtual calls on this component would reach only TComponent's
// versions.
TComponent::TComponent(TComponent* AOwner) : FOwner(nullptr) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Set before anything else, so that children destroyed below see a dying owner and do not walk
  // its tree.
  FComponentState |= csDestroying;
  // Must precede leaving the owner, since it finds whom to tell through FOwner. The loop after it
  // ends because each deleted child takes itself off FComponents.
  NotifyRemoval();
  while (!FComponents.empty()) delete FComponents.back();
  if (FOwner) FOwner->RemoveComponent(this);
}

// Only the owner hears of an insertion: telling its whole tree made
// every insertion cost as much as the tree is big.
void TComponent::InsertComponent(TComponent* AComponent) {
  AComponent->FOwner = this;
  FComponents.push_back(AComponent);
  IndexName(AComponent);
  // Design mode is inherited on insertion but never cleared by it.
  if (IsDesigning()) AComponent->FComponentState |= csDesigning;
  // Comes last, so a handler already finds the component on the list with its owner set.
  Notification(AComponent, TOperation::opInsert);
}

// Searched from the end: an owner frees its components last created first.
void TComponent::RemoveComponent(TComponent* AComponent) {
  FComponents.EraseLast(AComponent);
  // The index key is a view of the component's own FName, so the entry must go while that string
  // still exists. For a component that DestroyComponents has already taken off the list, the name
  // and the owner are what is left to undo.
  UnindexName(AComponent);
  AComponent->FOwner = nullptr;
}

size_t TComponent::TNameHash::operator()(std::string_view S) const noexcept {
  size_t H = 1469598103934665603ull;
  for (char C : S) {
    // Folded to lower case because names that TNameEqual calls equal must hash alike: "Edit1" and
    // "EDIT1" have to land in the same bucket.
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    // The cast keeps a negative char from being sign-extended over the upper bits, so the hash
    // does not depend on whether char is signed.
    H = (H ^ static_cast<unsigned char>(C)) * 1099511628211ull;
  }
  return H;
}

void TComponent::IndexName(TComponent* AComponent) {
  // Does nothing until FindComponent has built the index. While the entry exists, FName must not
  // change, as the key is a view of it.
  if (FNames && FNames->Index && !AComponent->FName.empty()) FNames->Index->emplace(AComponent->FName, AComponent);
}

void TComponent::UnindexName(TComponent* AComponent) {
  if (AComponent->FName.empty()) return;
  // Comes before the test for an index, since the free numbers are kept for small owners too.
  ReleaseName(AComponent->FName);
  if (!FNames || !FNames->Index) return;
  auto It = FNames->Index->find(AComponent->FName);
  // Erases the entry only if it is this component's own; emplace would have kept an earlier one of
  // the same name.
  if (It != FNames->Index->end() && It->second == AComponent) FNames->Index->erase(It);
}

// A name given up may be the least free number of its base again.
void TComponent::ReleaseName(std::string_view Name) {
  if (!FNames) return;
  // Splits off the trailing digits: "Button12" gives Digits 6, base "button" and number "12".
  size_t Digits = Name.size();
  while (Digits > 0 && Name[Digits - 1] >= '0' && Name[Digits - 1] <= '9') --Digits;
  const std::string_view Number = Name.substr(Digits);
  // UniqueComponentName writes no leading zero and stays far below this.
  if (Number.empty() || Number[0] == '0' || Number.size() > 9) return;
  auto It = FNames->FreeNumbers.find(LowerCase(Name.substr(0, Digits)));
  // No entry means that no unique name was ever asked for this base, so there is no starting point
  // to lower.
  if (It == FNames->FreeNumbers.end()) return;
  int N = 0;
  // At most nine digits reach this loop, so the largest result, 999999999, fits an int.
  for (char C : Number) N = N * 10 + (C - '0');
  // With a stored 15, giving up 12 lowers it to 12, while giving up 20 leaves it alone.
  It->second = std::min(It->second, N);
}

std::string TComponent::UniqueComponentName(std::string_view Base) const {
  if (!FNames) FNames = std::make_unique<TOwnerNames>();
  // Stays a valid reference through the loop: FindComponent may build the index but does not touch
  // FreeNumbers.
  int& From = FNames->FreeNumbers.try_emplace(LowerCase(Base), 1).first->second;
  std::string Candidate(Base);
  // Advances the stored number itself, so the next call resumes here. With Button1 and Button2
  // present it tries 1 and 2, returns Button3 and stores 3. The name is not reserved: asking again
  // before a component takes it returns Button3 again.
  for (;; ++From) {
    Candidate.resize(Base.size());
    Candidate += std::to_string(From);
    if (!FindComponent(Candidate)) return Candidate;
  }
}

// Indexes rather than iterators: a handler may delete components meanwhile.
void TComponent::NotifyTree(TComponent* Root, TComponent* AComponent, TOperation Operation) {
  // The root hears first, then its subtree in depth. The component being removed is skipped
  // together with everything it owns.
  Root->Notification(AComponent, Operation);
  for (size_t I = 0; I < Root->FComponents.size(); ++I) {
    TComponent* C = Root->FComponents[I];
    if (C != AComponent) NotifyTree(C, AComponent, Operation);
  }
}

void TComponent::NotifyRemoval() {
  // An owner that is being destroyed takes its whole tree along: telling
  // each remaining component of each removal would cost the square of it.
  if (FOwner && FOwner->IsDestroying())
    FOwner->Notification(this, TOperation::opRemove);
  else if (FOwner)
    NotifyTree(FOwner, this, TOperation::opRemove);
  // Each link is popped and dropped on the other side before the handler runs, so the handler may
  // change either list, and no pointer to this component stays behind in C.
  while (!FFreeNotifies.empty()) {
    TComponent* C = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    C->DropFreeNotify(this);
    C->Notification(this, TOperation::opRemove);
  }
}

// From the end, as RemoveComponent: links made last go first, mostly.
void TComponent::DropFreeNotify(TComponent* AComponent) {
  FFreeNotifies.EraseLast(AComponent);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Siblings hear of each other's removal anyway.
  if (FOwner && AComponent->FOwner == FOwner) return;
  // Two components without an owner do not count as siblings and are linked. Both lists are
  // searched first, so a pair is linked once and told once, however often this is called.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& Theirs = AComponent->FFreeNotifies;
  if (std::find(Theirs.begin(), Theirs.end(), this) == Theirs.end()) Theirs.push_back(this);
}

// Links are not counted: one call undoes any number of FreeNotification calls for the pair, on
// both sides.
void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  DropFreeNotify(AComponent);
  AComponent->DropFreeNotify(this);
}

void TComponent::DestroyComponents(const std::vector<TComponent*>& Doomed) {
  // Nulls and components of another owner are left out and so survive the call. The set also keeps
  // the sweep over FComponents from searching Doomed for every child.
  std::unordered_set<TComponent*> Going;
  for (TComponent* C : Doomed)
    if (C && C->FOwner == this) Going.insert(C);
  // Off the list first, so that each removal is told to those that stay;
  // the owner stays theirs until they go.
  FComponents.EraseIf([&Going](TComponent* C) { return Going.count(C) != 0; });
  // FOwner is still set, so each destructor notifies the remaining tree and then removes its name
  // from the owner's index.
  for (auto It = Doomed.rbegin(); It != Doomed.rend(); ++It)
    if (Going.count(*It)) delete *It;
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {}

// All checks come before the first change, so a refused name leaves the component as it was. A
// component without an owner is checked for form only, not for duplicates.
void TComponent::SetName(const std::string& NewName) {
  if (NewName == FName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EConvertError("'" + NewName + "' is not a valid component name");
  if (!NewName.empty() && FOwner) {
    TComponent* Other = FOwner->FindComponent(NewName);
    // Finding itself is allowed: that is a change of case only, such as "edit1" to "Edit1".
    if (Other && Other != this) throw EConvertError("A component named " + NewName + " already exists");
  }
  // The old name must leave the index before FName is assigned, because the key views that string
  // and would change under the map.
  if (FOwner) FOwner->UnindexName(this);
  FName = NewName;
  if (FOwner) FOwner->IndexName(this);
}

void TComponent::SetDesigning(bool Value) {
  SetComponentStateFlag(csDesigning, Value);
  for (TComponent* C : FComponents) C->SetDesigning(Value);
}

void TComponent::SetComponentStateFlag(TComponentStateFlag Flag, bool On) {
  if (On)
    FComponentState |= Flag;
  else
    FComponentState &= ~static_cast<TComponentState>(Flag);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
  // Unnamed components have an empty name too and would otherwise match.
  if (AName.empty()) return nullptr;
  // A scan of a form's controls takes well under a microsecond; an index
  // of them costs a session its own kilobytes, so only big owners (a
  // form file's) get one.
  constexpr size_t Few = 256;
  // Once built, the index is used even if the owner shrinks below the limit again.
  if (!(FNames && FNames->Index) && FComponents.size() < Few) {
    for (TComponent* C : FComponents)
      if (SameText(C->FName, AName)) return C;
    return nullptr;
  }
  if (!FNames) FNames = std::make_unique<TOwnerNames>();
  if (!FNames->Index) {
    // Filled from all named children once; from then on IndexName and UnindexName keep it current.
    // This writes to mutable state in a const method, so threads sharing an owner need a lock of
    // their own.
    TNameIndex& Index = FNames->Index.emplace();
    Index.reserve(FComponents.size());
    for (TComponent* C : FComponents)
      if (!C->FName.empty()) Index.emplace(C->FName, C);
  }
  auto It = FNames->Index->find(AName);
  return It == FNames->Index->end() ? nullptr : It->second;
}

void TComponent::Loaded() { SetComponentStateFlag(csLoading, false); }

// ---------------------------------------------------------------------------
// Class registry

namespace {

struct TRegistry {
  std::shared_mutex Lock;
  // Ordered by name and, unlike property lookup, case-sensitive. The transparent comparison lets a
  // string_view be looked up without building a string. It stores bare pointers, so a registered
  // TClass must stay alive.
  std::map<std::string, const TClass*, std::less<>> Classes;
};

// A local static, so classes can be registered from static initializers in any order.
TRegistry& Registry() {
  static TRegistry R;
  return R;
}

}  // namespace

void RegisterClass(const TClass& C) {
  TRegistry& R = Registry();
  std::unique_lock G(R.Lock);
  // One emplace under the exclusive lock both looks up and inserts, so two threads cannot both
  // claim a name.
  auto [It, Inserted] = R.Classes.emplace(C.Name(), &C);
  if (!Inserted && It->second != &C) throw EConvertError("A class named " + C.Name() + " already exists");
}

const TClass* FindClass(std::string_view Name) {
  TRegistry& R = Registry();
  std::shared_lock G(R.Lock);
  auto It = R.Classes.find(Name);
  return It == R.Classes.end() ? nullptr : It->second;
}

std::vector<const TClass*> RegisteredClasses() {
  TRegistry& R = Registry();
  std::shared_lock G(R.Lock);
  std::vector<const TClass*> All;
  All.reserve(R.Classes.size());
  for (const auto& [Name, C] : R.Classes) All.push_back(C);
  return All;
}

TComponent* CreateComponent(std::string_view ClassName, TComponent* AOwner) {
  const TClass* C = FindClass(ClassName);
  if (!C || !C->Factory()) throw EConvertError("Class " + std::string(ClassName) + " not found");
  // FindClass has released its lock by now, so a constructor may use the registry itself. With a
  // null owner, the caller has to delete the result.
  return C->Factory()(AOwner);
}

// ---------------------------------------------------------------------------
// String lists

const TClass& TStrings::StaticClass() {
  static const TClass C("TStrings", &TPersistent::StaticClass());
  return C;
}

int TStrings::IndexOf(std::string_view S) const {
  for (int I = 0, N = Count(); I < N; ++I)
    if (SameText(Get(I), S)) return I;
  return -1;
}

std::string TStrings::Text() const {
  // Measures first, so the text is built in one allocation: "a" and "b" need 6 characters.
  size_t Size = 0;
  const int N = Count();
  for (int I = 0; I < N; ++I) Size += Get(I).size() + LineBreak.size();
  std::string R;
  R.reserve(Size);
  for (int I = 0; I < N; ++I) {
    R += Get(I);
    R += LineBreak;
  }
  return R;
}

void TStrings::SetText(std::string_view Value) {
  // Value must not view this list's own strings, as they are gone after this.
  Clear();
  size_t Start = 0;
  while (Start < Value.size()) {
    size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) {
      Add(std::string(Value.substr(Start)));
      break;
    }
    Add(std::string(Value.substr(Start, End - Start)));
    // Skips "\r\n" as one break: in "a\r\nb\n" the first line ends at 1 and the next starts at 3;
    // after "b" Start equals the size and the loop ends. "\n\n" gives two empty lines, and an
    // empty text gives none.
    Start = End + (Value[End] == '\r' && End + 1 < Value.size() && Value[End + 1] == '\n' ? 2 : 1);
  }
}

std::string TStrings::Names(int Index) const {
  const std::string& S = Get(Index);
  // The first '=' separates: "a=b=c" has the name "a" and the value "b=c".
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(0, Eq);
}

std::string TStrings::ValueFromIndex(int Index) const {
  const std::string& S = Get(Index);
  size_t Eq = S.find('=');
  return Eq == std::string::npos ? std::string() : S.substr(Eq + 1);
}

int TStrings::IndexOfName(std::string_view Name) const {
  for (int I = 0, N = Count(); I < N; ++I) {
    const std::string& S = Get(I);
    size_t Eq = S.find('=');
    if (Eq != std::string::npos && SameText(std::string_view(S).substr(0, Eq), Name)) return I;
  }
  return -1;
}

// A missing name and a name with nothing after '=' both give an empty string; IndexOfName tells
// them apart.
std::string TStrings::Values(std::string_view Name) const {
  int I = IndexOfName(Name);
  return I < 0 ? std::string() : ValueFromIndex(I);
}

void TStrings::SetValues(std::string_view Name, const std::string& Value) {
  int I = IndexOfName(Name);
  if (Value.empty()) {
    if (I >= 0) Delete(I);
    return;
  }
  // An existing line keeps its position but takes the spelling of Name given here. Of several
  // lines with the same name, only the first is changed or deleted.
  std::string Line = std::string(Name) + "=" + Value;
  if (I < 0)
    Add(Line);
  else
    Put(I, Line);
}

void TStrings::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  // Any string list can be copied from, whatever its class, since only Count and Get are used.
  if (auto* S = dynamic_cast<const TStrings*>(&Source)) {
    Clear();
    for (int I = 0, N = S->Count(); I < N; ++I) Add(S->Get(I));
    return;
  }
  TPersistent::Assign(Source);
}

const TClass& TStringList::StaticClass() {
  static const TClass C("TStringList", &TStrings::StaticClass());
  return C;
}

const std::string& TStringList::Get(int Index) const {
  // Checked while still signed: a negative index cast to size_t would become a huge one.
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TStringList::Put(int Index, const std::string& S) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems[static_cast<size_t>(Index)] = S;
}

int TStringList::Add(const std::string& S) {
  FItems.push_back(S);
  return Count() - 1;
}

int TStringList::Add(std::string&& S) {
  FItems.push_back(std::move(S));
  return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& S) {
  // Index may equal Count, which appends.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FItems.insert(FItems.begin() + Index, S);
}

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  FItems.erase(FItems.begin() + Index);
}

// ---------------------------------------------------------------------------
// Collections

namespace {

// Ends the update on every way out, exceptions included. The last EndUpdate may run OnChange
// inside this destructor, so a handler that throws there would terminate the program.
struct TUpdateGuard {
  explicit TUpdateGuard(TCollection& C) : Collection(C) { C.BeginUpdate(); }
  ~TUpdateGuard() { Collection.EndUpdate(); }
  TCollection& Collection;
};

}  // namespace

const TClass& TCollectionItem::StaticClass() {
  static const TClass C("TCollectionItem", &TPersistent::StaticClass());
  return C;
}

TCollectionItem::TCollectionItem(TCollection* ACollection) : FCollection(nullptr) {
  if (ACollection) ACollection->Attach(this);
}

TCollectionItem::~TCollectionItem() {
  // Deleting an item is therefore all it takes to remove it; Delete, Clear and the collection's
  // destructor rely on this.
  if (FCollection) FCollection->Detach(this);
}

// Searched for, not stored, so moves and removals have nothing to renumber. The cost grows with
// the size of the collection.
int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& Items = FCollection->FItems;
  auto It = std::find(Items.begin(), Items.end(), this);
  return It == Items.end() ? -1 : static_cast<int>(It - Items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (!FCollection) return;
  if (Value < 0 || Value >= FCollection->Count()) ListIndexError(Value);
  int Current = Index();
  if (Value != Current) FCollection->Move(Current, Value);
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

void TCollectionItem::Changed() {
  if (FCollection) FCollection->Changed(this);
}

const TClass& TCollection::StaticClass() {
  static const TClass C("TCollection", &TPersistent::StaticClass());
  return C;
}

TCollection::TCollection(const TClass& ItemClass, TCollectionItemFactory Factory, TPersistent* Owner)
    : FItemClass(&ItemClass), FFactory(Factory), FOwner(Owner) {}

TCollection::~TCollection() {
  // Silences Changed, which each item deleted below would otherwise trigger through Detach.
  FDestroying = true;
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
  if (!FFactory) throw EConvertError("Cannot add an item to a collection of " + FItemClass->Name());
  TCollectionItem* Item = FFactory(this);
  // The factory's item must have attached itself in its constructor; otherwise nothing would own
  // it.
  if (Item->FCollection != this) {
    delete Item;
    throw EConvertError("A " + FItemClass->Name() + " did not join its collection");
  }
  // Told here and not in Attach, where the item is still under construction. An item constructed
  // directly on the collection joins without a notice.
  Changed(nullptr);
  return Item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  // Add and Move each report a change; the guard makes them one.
  TUpdateGuard G(*this);
  TCollectionItem* Item = Add();
  Move(Count() - 1, Index);
  return Item;
}

void TCollection::Delete(int Index) { delete Items(Index); }

void TCollection::Clear() {
  if (FItems.empty()) return;
  TUpdateGuard G(*this);
  while (!FItems.empty()) delete FItems.back();
}

// IDs count up and are not reused, so an ID held for a deleted item finds nothing, not a newer
// item.
TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* I : FItems)
    if (I->FID == ID) return I;
  return nullptr;
}

void TCollection::Assign(const TPersistent& Source) {
  if (&Source == this) return;
  auto* S = dynamic_cast<const TCollection*>(&Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  TUpdateGuard G(*this);
  Clear();
  // New items are made by this collection's own factory and get fresh IDs; only their properties
  // come from the source. If one fails to assign, those already added stay.
  for (TCollectionItem* I : S->FItems) Add()->Assign(*I);
}

void TCollection::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored, so the count cannot go negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed(nullptr);
}

void TCollection::Update(TCollectionItem* Item) {
  if (OnChange) OnChange();
}

void TCollection::Attach(TCollectionItem* Item) {
  Item->FCollection = this;
  Item->FID = FNextID++;
  FItems.push_back(Item);
}

void TCollection::Detach(TCollectionItem* Item) {
  auto It = std::find(FItems.begin(), FItems.end(), Item);
  if (It != FItems.end()) FItems.erase(It);
  Item->FCollection = nullptr;
  // Sent after the item is off the list, so a handler does not find it there.
  Changed(nullptr);
}

// To is the position after removal: in A, B, C, moving 0 to 2 leaves B, C and inserts at 2, giving
// B, C, A. The callers have already checked both indexes.
void TCollection::Move(int From, int To) {
  TCollectionItem* Item = FItems[static_cast<size_t>(From)];
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, Item);
  Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* Item) {
  // Every notice passes through here. During an update it is dropped, not queued, and EndUpdate
  // sends a single one with a null item in its place.
  if (FUpdateCount == 0 && !FDestroying) Update(Item);
}

}  // namespace tapkit
