// The object model: classes with exact names, published properties declared
// once per class, components with ownership and removal notification,
// collections and string lists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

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
  const TClass* RefClass = nullptr;
  std::function<TPropValue(const TPersistent&)> Get;
  // Empty for read-only properties and for sub-objects edited in place.
  std::function<void(TPersistent&, const TPropValue&)> Set;
  // For sub-objects: the owned object, edited in place.
  std::function<TPersistent*(TPersistent&)> Object;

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
  const std::vector<const TPropInfo*>& Properties() const { return FAll; }
  const TPropInfo* FindProperty(std::string_view Name) const;
  bool InheritsFrom(const TClass& Other) const;

 private:
  std::string FName;
  const TClass* FParent;
  std::vector<TPropInfo> FProps;
  std::vector<const TPropInfo*> FAll;
  TComponentFactory FFactory;
};

// Declares a class's own published properties from member functions, so
// that each property is named once, next to its getter, setter and default.
template <class T>
class TPropList {
 public:
  template <class V>
  TPropList& Integer(std::string Name, V (T::*Get)() const, void (T::*Set)(V),
                     std::optional<int64_t> Default = std::nullopt) {
    return Scalar<V, int64_t>(std::move(Name), TPropKind::Integer, Get, Set, Default);
  }
  TPropList& Boolean(std::string Name, bool (T::*Get)() const, void (T::*Set)(bool),
                     std::optional<bool> Default = std::nullopt) {
    return Scalar<bool, bool>(std::move(Name), TPropKind::Boolean, Get, Set, Default);
  }
  TPropList& Float(std::string Name, double (T::*Get)() const, void (T::*Set)(double),
                   std::optional<double> Default = std::nullopt) {
    return Scalar<double, double>(std::move(Name), TPropKind::Float, Get, Set, Default);
  }
  TPropList& DateTime(std::string Name, double (T::*Get)() const, void (T::*Set)(double),
                      std::optional<double> Default = std::nullopt) {
    return Scalar<double, double>(std::move(Name), TPropKind::DateTime, Get, Set, Default);
  }
  template <class V>
  TPropList& Color(std::string Name, V (T::*Get)() const, void (T::*Set)(V),
                   std::optional<int64_t> Default = std::nullopt) {
    return Scalar<V, int64_t>(std::move(Name), TPropKind::Color, Get, Set, Default);
  }
  TPropList& String(std::string Name, const std::string& (T::*Get)() const,
                    void (T::*Set)(const std::string&),
                    std::optional<std::string> Default = std::nullopt) {
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::String;
    if (Default) P.Default = *Default;
    P.Get = [Get](const TPersistent& O) -> TPropValue { return (static_cast<const T&>(O).*Get)(); };
    if (Set)
      P.Set = [Set](TPersistent& O, const TPropValue& V) {
        (static_cast<T&>(O).*Set)(std::get<std::string>(V));
      };
    FProps.push_back(std::move(P));
    return *this;
  }
  template <class E>
  TPropList& Enum(std::string Name, E (T::*Get)() const, void (T::*Set)(E),
                  std::vector<std::string> Names, std::optional<std::type_identity_t<E>> Default = std::nullopt) {
    std::optional<int64_t> D;
    if (Default) D = static_cast<int64_t>(*Default);
    Scalar<E, int64_t>(std::move(Name), TPropKind::Enum, Get, Set, D);
    FProps.back().Names = std::move(Names);
    return *this;
  }
  // A set stored as a bit mask; bit i is the element Names[i].
  template <class S>
  TPropList& SetOf(std::string Name, S (T::*Get)() const, void (T::*Setter)(S), std::vector<std::string> Names,
                   std::optional<int64_t> Default = std::nullopt) {
    Scalar<S, int64_t>(std::move(Name), TPropKind::Set, Get, Setter, Default);
    FProps.back().Names = std::move(Names);
    return *this;
  }
  // A sub-object the instance owns and publishes for in-place editing.
  template <class O>
  TPropList& Object(std::string Name, O& (T::*Get)()) {
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::Object;
    P.Object = [Get](TPersistent& Obj) -> TPersistent* { return &(static_cast<T&>(Obj).*Get)(); };
    FProps.push_back(std::move(P));
    return *this;
  }
  // A reference to another component of the form; not owned.
  template <class C>
  TPropList& Component(std::string Name, C* (T::*Get)() const, void (T::*Set)(C*)) {
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = TPropKind::Component;
    P.RefClass = &C::StaticClass();
    P.Default = TPropValue(static_cast<TComponent*>(nullptr));
    P.Get = [Get](const TPersistent& O) -> TPropValue {
      return static_cast<TComponent*>((static_cast<const T&>(O).*Get)());
    };
    P.Set = [Set](TPersistent& O, const TPropValue& V) {
      (static_cast<T&>(O).*Set)(static_cast<C*>(std::get<TComponent*>(V)));
    };
    FProps.push_back(std::move(P));
    return *this;
  }

  // Hands the declarations over to the TClass being built.
  operator std::vector<TPropInfo>() { return std::move(FProps); }

 private:
  template <class V, class Stored, class Get, class Setter, class D>
  TPropList& Scalar(std::string Name, TPropKind Kind, Get G, Setter S, const std::optional<D>& Default) {
    TPropInfo P;
    P.Name = std::move(Name);
    P.Kind = Kind;
    if (Default) P.Default = TPropValue(static_cast<Stored>(*Default));
    P.Get = [G](const TPersistent& O) -> TPropValue {
      return static_cast<Stored>((static_cast<const T&>(O).*G)());
    };
    if (S)
      P.Set = [S](TPersistent& O, const TPropValue& Value) {
        (static_cast<T&>(O).*S)(static_cast<V>(std::get<Stored>(Value)));
      };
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

  // Copies every published property of Source when Source is of this class
  // (or derived from it); otherwise asks Source to AssignTo this object.
  virtual void Assign(const TPersistent& Source);

 protected:
  // Raises EConvertError "Cannot assign a X to a Y" unless overridden.
  virtual void AssignTo(TPersistent& Dest) const;
};

// Reads or writes one published property by name; raises EConvertError for
// an unknown or read-only property.
TPropValue GetPropValue(const TPersistent& Instance, std::string_view Name);
void SetPropValue(TPersistent& Instance, std::string_view Name, const TPropValue& Value);

// A cast that raises EInvalidCast instead of returning null.
template <class T, class S>
T& CastTo(S& Object) {
  if (auto* P = dynamic_cast<T*>(&Object)) return *P;
  throw EInvalidCast();
}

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

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TComponent* Owner() const { return FOwner; }
  const std::string& Name() const { return FName; }
  // Raises EConvertError for a name that is not an identifier or that
  // another component of the same owner already has.
  virtual void SetName(const std::string& NewName);

  TComponentState ComponentState() const { return FComponentState; }
  bool IsDesigning() const { return (FComponentState & csDesigning) != 0; }
  bool IsLoading() const { return (FComponentState & csLoading) != 0; }
  bool IsDestroying() const { return (FComponentState & csDestroying) != 0; }
  // Marks this component and every component it owns.
  void SetDesigning(bool Value);
  void SetComponentStateFlag(TComponentStateFlag Flag, bool On);

  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* Components(int Index) const { return FComponents.at(static_cast<size_t>(Index)); }
  const std::vector<TComponent*>& ComponentList() const { return FComponents; }
  TComponent* FindComponent(std::string_view AName) const;

  // Asks AComponent to tell this one when it is destroyed, although this
  // one does not own it (a reference to a component of another owner).
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called after the component and its siblings have been read from a form file.
  virtual void Loaded();

 protected:
  // Told of components inserted into or removed from the owner, and of the
  // removal of components this one asked FreeNotification of.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

 private:
  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void NotifyRemoval();

  TComponent* FOwner;
  std::string FName;
  TComponentState FComponentState = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
};

// Class registry: create a component by its class name (form reading).
void RegisterClass(const TClass& C);
const TClass* FindClass(std::string_view Name);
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

  const std::string& operator[](int Index) const { return Get(Index); }
  int IndexOf(std::string_view S) const;
  bool IsEmpty() const { return Count() == 0; }

  // Every line followed by LineBreak ("\r\n").
  std::string Text() const;
  // Splits at "\r\n", "\n" or "\r"; a final line break adds no empty line.
  void SetText(std::string_view Value);
  static constexpr std::string_view LineBreak = "\r\n";

  // name=value lines.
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

class TCollectionItem : public TPersistent {
 public:
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override;

  static const TClass& StaticClass();
  const TClass& ClassType() const override { return StaticClass(); }

  TCollection* Collection() const { return FCollection; }
  int Index() const;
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
  TCollectionItem* Items(int Index) const;
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  TCollectionItem* FindItemID(int ID) const;

  // Clears, then adds one item per source item and assigns it.
  void Assign(const TPersistent& Source) override;

  // Called when items are added, removed, moved or changed.
  std::function<void()> OnChange;

 protected:
  virtual void Update(TCollectionItem* Item);

 private:
  friend class TCollectionItem;
  void Attach(TCollectionItem* Item);
  void Detach(TCollectionItem* Item);
  void Move(int From, int To);

  const TClass* FItemClass;
  TCollectionItemFactory FFactory;
  TPersistent* FOwner;
  std::vector<TCollectionItem*> FItems;
  int FNextID = 0;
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
