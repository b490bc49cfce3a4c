// What the reference pages say beyond what the classes' published
// properties tell by themselves: a title and a paragraph per control, one
// line of meaning per property, the events with their handler types, the
// asynchronous methods and an example. Types, defaults, the property list
// and the signatures come from the code; the generator refuses to write a
// page while a property has no line here or a line names no property.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "tapkit.h"

namespace docgen {

using namespace tapkit;

enum class TEventKind { Submit, CallBack, Render };

struct TEventDoc {
  std::string Name;       // OnAsyncButtonClick
  std::string Type;       // TIWAsyncEvent
  std::string Signature;  // void(TObject* Sender, TStringList& EventParams)
  TEventKind Kind;
  std::string Meaning;
};

struct TMethodDoc {
  std::string Signature;  // void AsyncItemUpdate(int ItemIndex)
  std::string Meaning;
};

struct TPropertyDoc {
  std::string Name;
  std::string Meaning;
  // What a new control has, where the value itself would mislead (today's
  // date); empty: the value read from a new control.
  std::string Default = {};
};

struct TClassDoc {
  std::string Class = {};
  // A reference page for the class; false for the sub-objects (appearance
  // groups, items, script events) whose lines the pages of their owners use.
  bool Page = true;
  std::string Group = {};    // the index's heading
  std::string Title = {};    // "push button"
  std::string Unit = {};     // the header's path under runtime/ or platform/
  std::string Summary = {};  // one paragraph
  std::vector<TPropertyDoc> Properties = {};
  std::vector<TEventDoc> Events = {};
  std::vector<TMethodDoc> Methods = {};
};

// Registers a class's lines; call it from a static object of a reference file.
bool Register(TClassDoc Doc);
const std::vector<TClassDoc>& Docs();
const TClassDoc* FindDoc(const std::string& Class);

// An example: a form whose constructor shows the class at work, between the
// lines "// example: CLASS" and "// end of example" of Examples.cpp, which
// the pages quote. The generator also renders each example's page.
bool RegisterExample(std::string Class, TIWApplication::TFormFactory Factory);
template <class F>
struct TExample {
  explicit TExample(const char* Class) {
    RegisterExample(Class, [](TIWApplication& App) -> TIWAppForm* { return new F(&App); });
  }
};
const TIWApplication::TFormFactory* FindExample(const std::string& Class);

// ---------------------------------------------------------------------------
// Signatures from the code: a type's name as the pages write it.

template <class T>
struct TTypeName;  // no definition: a type the pages meet for the first time needs one below
#define DOCGEN_TYPE_NAME(T, N) \
  template <>                  \
  struct TTypeName<T> {        \
    static std::string Get() { return N; } \
  }
DOCGEN_TYPE_NAME(void, "void");
DOCGEN_TYPE_NAME(int, "int");
DOCGEN_TYPE_NAME(bool, "bool");
DOCGEN_TYPE_NAME(double, "double");
DOCGEN_TYPE_NAME(bool&, "bool&");
DOCGEN_TYPE_NAME(std::string&, "std::string&");
DOCGEN_TYPE_NAME(const std::string&, "const std::string&");
DOCGEN_TYPE_NAME(TObject*, "TObject*");
DOCGEN_TYPE_NAME(TComponent*, "TComponent*");
DOCGEN_TYPE_NAME(TStringList&, "TStringList&");
#undef DOCGEN_TYPE_NAME

template <class... A>
std::string Parameters(const std::vector<std::string>& Names) {
  const std::vector<std::string> Types{TTypeName<A>::Get()...};
  if (Types.size() != Names.size())
    throw Exception("parameter names " + std::to_string(Names.size()) + " for " + std::to_string(Types.size()) +
                    " parameters");
  std::string Text;
  for (size_t I = 0; I < Types.size(); ++I) Text += (I ? ", " : "") + Types[I] + " " + Names[I];
  return Text;
}

template <class F>
struct TEventSignature;
template <class R, class... A>
struct TEventSignature<std::function<R(A...)>> {
  static std::string Get(const std::vector<std::string>& Names) {
    return TTypeName<R>::Get() + "(" + Parameters<A...>(Names) + ")";
  }
};

template <class M>
struct TMethodSignature;
template <class C, class R, class... A>
struct TMethodSignature<R (C::*)(A...)> {
  static std::string Get(const std::string& Name, const std::vector<std::string>& Names) {
    return TTypeName<R>::Get() + " " + Name + "(" + Parameters<A...>(Names) + ")";
  }
};
template <class C, class R, class... A>
struct TMethodSignature<R (C::*)(A...) const> : TMethodSignature<R (C::*)(A...)> {};

inline TEventKind KindOf(const std::string& Name) {
  return Name.rfind("OnAsync", 0) == 0 ? TEventKind::CallBack : TEventKind::Submit;
}

}  // namespace docgen

// An event member of a class, of the named handler type (checked), with
// its parameters' names: DOCGEN_EVENT(TPEXIPhoneButton, OnButtonClick,
// TNotifyEvent, ({"Sender"}), "meaning").
#define DOCGEN_EVENT(Class, Member, Type, Names, Meaning) \
  DOCGEN_EVENT_OF_KIND(Class, Member, Type, Names, ::docgen::KindOf(#Member), Meaning)
#define DOCGEN_EVENT_OF_KIND(Class, Member, Type, Names, Kind, Meaning)                                \
  ([]() -> ::docgen::TEventDoc {                                                                       \
    static_assert(std::is_same_v<decltype(Class::Member), Type>, #Class "::" #Member " is no " #Type); \
    return {#Member, #Type, ::docgen::TEventSignature<Type>::Get(std::vector<std::string> Names), Kind, \
            Meaning};                                                                                  \
  }())

// A public method of a class, with its parameters' names.
#define DOCGEN_METHOD(Class, Method, Names, Meaning) \
  (::docgen::TMethodDoc{::docgen::TMethodSignature<decltype(&Class::Method)>::Get(#Method, std::vector<std::string> Names), Meaning})
