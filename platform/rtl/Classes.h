// The object model: classes with exact names, published properties declared
// once per class, components with ownership and removal notification,
// collections and string lists.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "OnDemand.h"
#include "SysUtils.h"

namespace tapkit {

class TObject;
class TPersistent;
class TComponent;
class TClass;

// ---------------------------------------------------------------------------
// Published properties

enum class TPropKind { Integer, Boolean, Float, String, Color, Enum, Set, DateTime, Object, Component };

// One value of a published property. Integers, colors, enumerations (by
// ordinal) and sets (as a bit mask) travel as int64_t.
using TPropValue = std::variant<int64_t, bool, double, std::string, TComponent*>;

struct TPropInfo {
  std::string Name;
  TPropKind Kind = TPropKind::Integer;
  // The declared default; a property without one is always written.
  std::optional<TPropValue> Default;
  // Enumeration value names by ordinal, or set element names by bit.
  std::vector<std::string> Names;
  // For component references: the class the referenced component must have.
  // Asked for lazily: a class may refer to one that derives from it.
  const TClass& (*RefClass)() = nullptr;
  std::function<TPropValue(const TPersistent&)> Get;
  // Empty for read-only properties and for sub-objects edited in place.
  std::function<void(TPersistent&, const TPropValue&)> Set;
  // For sub-objects: the owned object, edited in place.
  std::function<TPersistent*(TPersistent&)> Object;

  // True when the instance's value equals the declared default (never for a
  // property without one). A sub-object is default when it is an empty
  // string list or collection, or when all its own properties are default.
  bool IsDefault(const TPersistent& Instance) const;
};

using TComponentFactory = TComponent* (*)(TComponent* AOwner);

// Run-time class information: exact name, parent, own published properties.
class TClass {
 public:
  TClass(std::string Name, const TClass* Parent, std::vector<TPropInfo> Props = {},
         TComponentFactory Factory = nullptr);
  TClass(const TClass&) = delete;
  TClass& operator=(const TClass&) = delete;

  const std::string& Name() const { return FName; }
  const TClass* Parent() const { return FParent; }
  TComponentFactory Factory() const { return FFactory; }
  const std::vector<TPropInfo>& OwnProperties() const { return FProps; }
  // Inherited properties first, then this class's, each in declared order.
  // A class that declares a property of an inherited name (to change its
  // default, say) replaces the inherited one in the inherited position.
  const std::vector<const TPropInfo*>& Properties() const { return FAll; }
  // Case-insensitive, as property names are in form files.
  const TPropInfo* FindProperty(std::string_view Name) const;
  // True for this class and every class derived from it.
  bool InheritsFrom(const TClass& Other) const;

 private:
  std::string FName;
  const TClass* FParent;
  std::vector<TPropInfo> FProps;
  std::vector<const TPropInfo*> FAll;
  TComponentFactory FFactory;
};

namespace detail {
// Value checks shared by the generated setters: each raises EConvertError
// naming the property when the value has the wrong type or is out of range.
int64_t PropInteger(const TPropValue& V, const std::string& Prop, int64_t Min, int64_t Max);
bool PropBoolean(const TPropValue& V, const std::string& Prop);
double PropFloat(const TPropValue& V, const std::string& Prop);
const std::string& PropString(const TPropValue& V, const std::string& Prop);
TComponent* PropComponent(const TPropValue& V, const std::string& Prop, const TClass& (*RefClass)());
}  // namespace detail

// Declares a class's own published properties from member functions, so
// that each property is named once, next to its getter, setter and default.
// Getters and setters may be members of a base class of T; a nullptr setter
// makes the property read-only. Setters check the value they are given
// (type, range of the C++ type, enumeration and set names).
template <class T>
class TPropList {
 public:
  template <class V, class B>
  TPropList& Integer(std::string Name, V (B::*Get)() const, void (T::*Set)(std::type_identity_t<V>),
                     std::optional<int64_t> Default = std::nullopt) {
    return Scalar<int64_t>(std::move(Name), TPropKind::Integer, Get, Set, Default);
  }
  TPropList& Boolean(std::string Name, bool (T::*Get)() const, void (T::*Set)(bool),
                     std::optional<bool> Default = std::nullopt) {
    return Scalar<bool>(std::move(Name), TPropKind::Boolean, Get, Set, Default);
  }
  TPropList& Float(std::string Name, double (T::*Get)() const, void (T::*Set)(double),
                   std::optional<double> Default = std::nullopt) {
    return Scalar<double>(std::move(Name), TPropKind::Float, Get, Set, Default);
  }
  TPropList& DateTime(std::string Name, double (T::*Get)() const, void (T::*Set)(double),
                      std::optional<double> Default = std::nullopt) {
    return Scalar<double>(std::move(Name), TPropKind::DateTime, Get, Set, Default);
  }
  template <class V, class B>
  TPropList& Color(std::string Name, V (B::*Get)() const, void (T::*Set)(std::type_identity_t<V>),
                   std::optional<int64_t> Default = std::nullopt) {
    return Scalar<int64_t>(std::move(Name), TPropKind::Color, Get, Set, Default);
  }
  // G is std::string or const std::string&.
  template <class G, class B>
  TPropList& String(std::string Name, G (B::*Get)() const, void (T::*Set)(const std::string&),
                    std::optional<std::string> Default = std::nullopt) {
    static_assert(std::is_base_of_v<B, T>);
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::String;
    if (Default) P.Default = *Default;
    P.Get = [Get](const TPersistent& O) -> TPropValue { return std::string((static_cast<const T&>(O).*Get)()); };
    if (Set)
      P.Set = [Set, N = P.Name](TPersistent& O, const TPropValue& V) {
        (static_cast<T&>(O).*Set)(detail::PropString(V, N));
      };
    FProps.push_back(std::move(P));
    return *this;
  }
  // Names[i] is the name of ordinal i.
  template <class E, class B>
  TPropList& Enum(std::string Name, E (B::*Get)() const, void (T::*Set)(std::type_identity_t<E>),
                  std::vector<std::string> Names, std::optional<std::type_identity_t<E>> Default = std::nullopt) {
    std::optional<int64_t> D;
    if (Default) D = static_cast<int64_t>(*Default);
    return Scalar<int64_t>(std::move(Name), TPropKind::Enum, Get, Set, D, std::move(Names));
  }
  // A set stored as a bit mask; bit i is the element Names[i].
  template <class S, class B>
  TPropList& SetOf(std::string Name, S (B::*Get)() const, void (T::*Setter)(std::type_identity_t<S>),
                   std::vector<std::string> Names, std::optional<int64_t> Default = std::nullopt) {
    return Scalar<int64_t>(std::move(Name), TPropKind::Set, Get, Setter, Default, std::move(Names));
  }
  // A sub-object the instance owns and publishes for in-place editing
  // (a TStrings and a TCollection stream as lists).
  template <class O, class B>
  TPropList& Object(std::string Name, O& (B::*Get)()) {
    static_assert(std::is_base_of_v<B, T>);
    static_assert(std::is_base_of_v<TPersistent, O>);
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::Object;
    P.Object = [Get](TPersistent& Obj) -> TPersistent* { return &(static_cast<T&>(Obj).*Get)(); };
    FProps.push_back(std::move(P));
    return *this;
  }
  // A reference to another component of the form; not owned. Its default is nullptr.
  template <class C, class B>
  TPropList& Component(std::string Name, C* (B::*Get)() const, void (T::*Set)(std::type_identity_t<C*>)) {
    static_assert(std::is_base_of_v<B, T>);
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::Component;
    P.RefClass = &C::StaticClass;
    P.Default = TPropValue(static_cast<TComponent*>(nullptr));
    P.Get = [Get](const TPersistent& O) -> TPropValue {
      return static_cast<TComponent*>((static_cast<const T&>(O).*Get)());
    };
    if (Set)
      P.Set = [Set, N = P.Name, R = P.RefClass](TPersistent& O, const TPropValue& V) {
        (static_cast<T&>(O).*Set)(static_cast<C*>(detail::PropComponent(V, N, R)));
      };
    FProps.push_back(std::move(P));
    return *this;
  }

  // Hands the declarations over to the TClass being built (chained calls
  // leave an lvalue, so this is not &&-qualified).
  operator std::vector<TPropInfo>() { return std::move(FProps); }

 private:
  template <class Stored, class V, class B, class D>
  TPropList& Scalar(std::string Name, TPropKind Kind, V (B::*G)() const, void (T::*S)(V),
                    const std::optional<D>& Default, std::vector<std::string> Names = {}) {
    static_assert(std::is_base_of_v<B, T>);
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = Kind;
    P.Names = std::move(Names);
    if (Default) P.Default = TPropValue(static_cast<Stored>(*Default));
    P.Get = [G](const TPersistent& O) -> TPropValue {
      return static_cast<Stored>((static_cast<const T&>(O).*G)());
    };
    if (S) {
      if constexpr (std::is_same_v<Stored, int64_t>) {
        int64_t Min = std::numeric_limits<int64_t>::min(), Max = std::numeric_limits<int64_t>::max();
        if constexpr (std::is_integral_v<V>) {
          Min = static_cast<int64_t>(std::numeric_limits<V>::min());
          if constexpr (sizeof(V) < sizeof(int64_t) || std::is_signed_v<V>)
            Max = static_cast<int64_t>(std::numeric_limits<V>::max());
        }
        if (Kind == TPropKind::Enum && !P.Names.empty()) {
          Min = 0;
          Max = static_cast<int64_t>(P.Names.size()) - 1;
        } else if (Kind == TPropKind::Set && !P.Names.empty() && P.Names.size() < 63) {
          Min = 0;
          Max = (int64_t{1} << P.Names.size()) - 1;
        }
        P.Set = [S, N = P.Name, Min, Max](TPersistent& O, const TPropValue& Value) {
          (static_cast<T&>(O).*S)(static_cast<V>(detail::PropInteger(Value, N, Min, Max)));
        };
      } else if constexpr (std::is_same_v<Stored, bool>) {
        P.Set = [S, N = P.Name](TPersistent& O, const TPropValue& Value) {
          (static_cast<T&>(O).*S)(detail::PropBoolean(Value, N));
        };
      } else {
        P.Set = [S, N = P.Name](TPersistent& O, const TPropValue& Value) {
          (static_cast<T&>(O).*S)(detail::PropFloat(Value, N));
        };
      }
    }
    FProps.push_back(std::move(P));
    return *this;
  }

  std::vector<TPropInfo> FProps;
};

// ---------------------------------------------------------------------------
// TObject, TPersistent

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  static const TClass& StaticClass();
  virtual const TClass& ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType().Name(); }
  bool InheritsFrom(const TClass& C) const { return ClassType().InheritsFrom(C); }
};

class TPersistent : public TObject {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  // Copies every published property of this object's class from Source when
  // Source is of this class (or derived from it): sub-objects are assigned in
  // place, read-only properties are skipped. Otherwise asks Source to
  // AssignTo this object.
  virtual void Assign(const TPersistent& Source);

 protected:
  // Raises EConvertError "Cannot assign a X to a Y" unless overridden.
  virtual void AssignTo(TPersistent& Dest) const;
};

// Reads or writes one published property by name; raises EConvertError for
// an unknown or read-only property, for a sub-object, and for a value of the
// wrong type. A Float property also takes an integer value.
TPropValue GetPropValue(const TPersistent& Instance, std::string_view Name);
void SetPropValue(TPersistent& Instance, std::string_view Name, const TPropValue& Value);

// A cast that raises EInvalidCast instead of returning null.
template <class T, class S>
T& CastTo(S& Object) {
  if (auto* P = dynamic_cast<T*>(&Object)) return *P;
  throw EInvalidCast();
}

// The plain event of the run-time library.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---------------------------------------------------------------------------
// TComponent

enum TComponentStateFlag : unsigned {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
};
using TComponentState = unsigned;

enum class TOperation { opInsert, opRemove };

// Insertion is told to the new owner (Notification(AComponent, opInsert)).
// Destruction: the component sets csDestroying, tells its owner, every
// component in its owner's tree and every component on its free-notification
// list (Notification(this, opRemove)), destroys the components it owns (last
// created first), and leaves its owner's list. While the owner itself is
// being destroyed, the rest of its tree is going too and is not told.
// Derived parts are already gone by then, so a Notification override must
// only compare the pointer.
class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Raises EConvertError for a name that is not an identifier (a letter or
  // '_', then letters, digits or '_'; empty is allowed) or that another
  // component of the same owner already has (compared case-insensitively).
  virtual void SetName(const std::string& NewName);

  TComponentState ComponentState() const { return FComponentState; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  // Marks this component and every component it owns.
  void SetDesigning(bool Value);
  void SetComponentStateFlag(TComponentStateFlag Flag, bool On);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  // Raises EListError for a bad index.
  TComponent* Components(int Index) const;
  const std::vector<TComponent*>& ComponentList() const { return FComponents.Items(); }
  // Case-insensitive; nullptr for an empty or unknown name. An owner of
  // many components answers through an index of their names.
  TComponent* FindComponent(std::string_view AName) const;
  // Base + N for the least N from 1 that no component of this one is named
  // (case-insensitively), found without trying every N below it again.
  std::string UniqueComponentName(std::string_view Base) const;

  // Asks AComponent to tell this one when it is destroyed, although this
  // one does not own it (a reference to a component of another owner). The
  // link goes both ways, so whichever of the two goes first, the other one
  // is told and forgets it. Siblings are told of each other anyway, so
  // nothing is recorded for them.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Destroys these components of this one's, the last first. Each removal
  // is told as any is, but not to the others of them, which go as well:
  // telling each of all the others would cost the square of their number.
  void DestroyComponents(const std::vector<TComponent*>& Doomed);

  // Called after the component and its siblings have been read from a form
  // file and their references resolved; clears csLoading.
  virtual void Loaded();

  // The component this one is placed in (a control's container), if any.
  virtual TComponent* GetParentComponent() const { return nullptr; }

 protected:
  // Told of components inserted into this one, of components removed from
  // the owner's tree, and of the removal of components linked by
  // FreeNotification. An inserted component is still being constructed:
  // compare the pointer only.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void NotifyRemoval();
  static void NotifyTree(TComponent* Root, TComponent* AComponent, TOperation Operation);
  void DropFreeNotify(TComponent* AComponent);
  void IndexName(TComponent* AComponent);
  void UnindexName(TComponent* AComponent);
  void ReleaseName(std::string_view Name);

  // Names compared as FindComponent compares them; the keys view the
  // components' own names.
  struct TNameHash {
    size_t operator()(std::string_view S) const noexcept;
  };
  struct TNameEqual {
    bool operator()(std::string_view A, std::string_view B) const noexcept { return SameText(A, B); }
  };
  using TNameIndex = std::unordered_map<std::string_view, TComponent*, TNameHash, TNameEqual>;

  TComponent* FOwner;
  std::string FName;
  TComponentState FComponentState = 0;
  // Most components own none and are linked to none.
  TRareVector<TComponent*> FComponents;
  TRareVector<TComponent*> FFreeNotifies;
  // What an owner keeps to find and name its components fast, made when
  // it first names one: the index of their names, once there are enough
  // of them for a scan to cost more (kept from then on), and by base name
  // in lower case the number below which every name is taken.
  struct TOwnerNames {
    std::optional<TNameIndex> Index;
    std::unordered_map<std::string, int> FreeNumbers;
  };
  mutable std::unique_ptr<TOwnerNames> FNames;
};

// How many parents a component may have above it (see GetParentComponent):
// deeper form files are refused, and rendering goes no deeper, so that no
// walk of a tree of controls needs more stack than a thread has.
inline constexpr int MaxNestingDepth = 100;

// Class registry: create a component by its class name (form reading).
// Registering the same class again does nothing; another class of a
// registered name raises EConvertError "A class named X already exists".
void RegisterClass(const TClass& C);
const TClass* FindClass(std::string_view Name);
// Every registered class, by name.
std::vector<const TClass*> RegisteredClasses();
// Raises EConvertError "Class X not found" for a name not registered (or
// registered without a factory).
TComponent* CreateComponent(std::string_view ClassName, TComponent* AOwner);

// ---------------------------------------------------------------------------
// String lists

class TStrings : public TPersistent {
 public:
  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  virtual int Count() const = 0;
  virtual const std::string& Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S) = 0;
  virtual int Add(const std::string& S) = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  // Bad indexes raise EListError "List index out of bounds (N)".
  const std::string& operator[](int Index) const { return Get(Index); }
  // Case-insensitive, as the classic string list compares by default.
  int IndexOf(std::string_view S) const;
  bool IsEmpty() const { return Count() == 0; }

  // Every line followed by LineBreak ("\r\n").
  std::string Text() const;
  // Splits at "\r\n", "\n" or "\r"; a final line break adds no empty line.
  void SetText(std::string_view Value);
  static constexpr std::string_view LineBreak = "\r\n";

  // name=value lines; names compare case-insensitively; a line without '='
  // has no name. Setting an empty value deletes the line.
  std::string Values(std::string_view Name) const;
  void SetValues(std::string_view Name, const std::string& Value);
  std::string Names(int Index) const;
  std::string ValueFromIndex(int Index) const;
  int IndexOfName(std::string_view Name) const;

  void Assign(const TPersistent& Source) override;
};

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> Lines) : FItems(Lines) {}

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  int Count() const override { return static_cast<int>(FItems.size()); }
  const std::string& Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  int Add(const std::string& S) override;
  // A line built for the list is taken over, not copied.
  int Add(std::string&& S);
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override { FItems.clear(); }
  void Reserve(size_t N) { FItems.reserve(N); }
  const std::vector<std::string>& Items() const { return FItems; }

 private:
  std::vector<std::string> FItems;
};

// ---------------------------------------------------------------------------
// Collections

class TCollection;

// An item joins its collection (at the end, with the next ID) when
// constructed and leaves it when destroyed.
class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TCollection* Collection() const { return FCollection; }
  int Index() const;
  // Moves the item; raises EListError for a bad index.
  void SetIndex(int Value);
  int ID() const { return FID; }
  virtual std::string DisplayName() const;

 protected:
  // Tells the collection that this item changed (the owner may repaint).
  void Changed();

 private:
  friend class TCollection;
  TCollection* FCollection;
  int FID = 0;
};

using TCollectionItemFactory = TCollectionItem* (*)(TCollection* ACollection);

class TCollection : public TPersistent {
 public:
  TCollection(const TClass& ItemClass, TCollectionItemFactory Factory, TPersistent* Owner = nullptr);
  ~TCollection() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  const TClass& ItemClass() const { return *FItemClass; }
  TPersistent* Owner() const { return FOwner; }
  int Count() const { return static_cast<int>(FItems.size()); }
  // Bad indexes raise EListError "List index out of bounds (N)".
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

  // Clears, then adds one item per source item and assigns it.
  void Assign(const TPersistent& Source) override;

  // Changes between BeginUpdate and the matching EndUpdate are told once, at the end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Called (through Update) when items are added, removed, moved or changed;
  // never while the collection is being destroyed.
  std::function<void()> OnChange;

 protected:
  // Item is the changed item, or nullptr when the list itself changed.
  // The default fires OnChange.
  virtual void Update(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void Attach(TCollectionItem* Item);
  void Detach(TCollectionItem* Item);
  void Move(int From, int To);
  void Changed(TCollectionItem* Item);

  const TClass* FItemClass;
  TCollectionItemFactory FFactory;
  TPersistent* FOwner;
  std::vector<TCollectionItem*> FItems;
  int FNextID = 0;
  int FUpdateCount = 0;
  bool FDestroying = false;
};

// A collection of items of class I, with typed access.
template <class I>
class TOwnedCollection : public TCollection {
 public:
  explicit TOwnedCollection(TPersistent* Owner = nullptr)
      : TCollection(I::StaticClass(), [](TCollection* C) -> TCollectionItem* { return new I(C); }, Owner) {}
  I* Items(int Index) const { return static_cast<I*>(TCollection::Items(Index)); }
  I* Add() { return static_cast<I*>(TCollection::Add()); }
  I* Insert(int Index) { return static_cast<I*>(TCollection::Insert(Index)); }
};

}  // namespace tapkit
