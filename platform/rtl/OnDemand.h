// Parts of an object that most instances leave as they were made (a font,
// a group of colors, script lines, a URL), kept out of line: nothing is
// allocated until a part is first changed, and reads before then see one
// default that every instance shares. A session with many controls holds
// only what its controls changed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tapkit {

// One default-constructed T for the whole process, never destroyed (so that
// objects destroyed at exit may still read it). Read only.
template <class T>
const T& SharedDefault() {
  static const T& Default = *new T();
  return Default;
}

// A sub-object made on first write. Read gives the shared default until
// then; Edit makes the instance's own part (a copy of that default) and
// returns it for editing in place. Parts whose constructor sets their
// defaults use the forms without an argument; others name the prototype
// they start as, which must live as long as the process.
template <class T>
class TOnDemand {
 public:
  TOnDemand() = default;
  TOnDemand(const TOnDemand&) = delete;
  TOnDemand& operator=(const TOnDemand&) = delete;

  bool Made() const { return FPart != nullptr; }
  // Back to the shared default.
  void Reset() { FPart.reset(); }

  const T& Read() const { return FPart ? *FPart : SharedDefault<T>(); }
  T& Edit() {
    if (!FPart) FPart = std::make_unique<T>();
    return *FPart;
  }

  const T& Read(const T& Prototype) const { return FPart ? *FPart : Prototype; }
  T& Edit(const T& Prototype) {
    if (!FPart) {
      FPart = std::make_unique<T>();
      FPart->Assign(Prototype);
    }
    return *FPart;
  }

 private:
  std::unique_ptr<T> FPart;
};

// A text that is mostly empty: one pointer until it holds something.
class TRareString {
 public:
  TRareString() = default;
  TRareString(const TRareString&) = delete;
  TRareString& operator=(const TRareString&) = delete;

  const std::string& Get() const { return FText ? *FText : SharedDefault<std::string>(); }
  // An empty text frees what a longer one held.
  void Set(std::string_view Value) {
    if (Value.empty())
      FText.reset();
    else if (FText)
      FText->assign(Value);
    else
      FText = std::make_unique<std::string>(Value);
  }
  bool IsEmpty() const { return !FText; }

 private:
  std::unique_ptr<std::string> FText;
};

// A list that is mostly empty (the components a control owns, say): one
// pointer until it holds something, and again once it is emptied. Offers
// what the vector it stands for is used with; iterators are pointers, and
// any change may move the items.
template <class T>
class TRareVector {
 public:
  TRareVector() = default;
  TRareVector(const TRareVector&) = delete;
  TRareVector& operator=(const TRareVector&) = delete;

  // The items as a vector (a shared empty one while there are none).
  const std::vector<T>& Items() const { return FItems ? *FItems : SharedDefault<std::vector<T>>(); }

  bool empty() const { return !FItems; }
  size_t size() const { return FItems ? FItems->size() : 0; }
  T& operator[](size_t Index) { return (*FItems)[Index]; }
  const T& operator[](size_t Index) const { return (*FItems)[Index]; }
  T& back() { return FItems->back(); }
  T* begin() { return FItems ? FItems->data() : nullptr; }
  T* end() { return FItems ? FItems->data() + FItems->size() : nullptr; }
  const T* begin() const { return FItems ? FItems->data() : nullptr; }
  const T* end() const { return FItems ? FItems->data() + FItems->size() : nullptr; }

  void push_back(const T& Item) {
    if (!FItems) FItems = std::make_unique<std::vector<T>>();
    FItems->push_back(Item);
  }
  void pop_back() {
    FItems->pop_back();
    Drop();
  }
  void erase(const T* Position) {
    FItems->erase(FItems->begin() + (Position - FItems->data()));
    Drop();
  }
  void clear() { FItems.reset(); }
  // Takes out the last item equal to Item, if any: lists whose items go
  // mostly in the reverse order they came find them at once.
  void EraseLast(const T& Item) {
    for (const T* It = end(); It != begin();)
      if (*--It == Item) return erase(It);
  }
  template <class Pred>
  void EraseIf(Pred P) {
    if (!FItems) return;
    std::erase_if(*FItems, P);
    Drop();
  }

 private:
  void Drop() {
    if (FItems->empty()) FItems.reset();
  }

  std::unique_ptr<std::vector<T>> FItems;
};

}  // namespace tapkit
