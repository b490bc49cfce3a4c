// Tag objects: a control answers a rendering with one tag that holds its
// markup; asynchronous updates are XML tags of the same shape.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tapkit {

class TIWMarkupLanguageTag;

// Parameters of a tag, in the order added; a name added again replaces the value.
class TIWNameValueList {
 public:
  void SetValue(std::string_view Name, std::string Value);
  // The value, or an empty text when absent.
  const std::string& GetValue(std::string_view Name) const;
  bool Has(std::string_view Name) const;
  void Remove(std::string_view Name);
  const std::vector<std::pair<std::string, std::string>>& Items() const { return FItems; }
  int Count() const { return static_cast<int>(FItems.size()); }

 private:
  std::vector<std::pair<std::string, std::string>> FItems;
};

class TIWMarkupLanguageTagCollection {
 public:
  explicit TIWMarkupLanguageTagCollection(bool Html) : FHtml(Html) {}
  // The text stands in the tag verbatim, as markup.
  void AddText(std::string Text);
  // Text before the item at Index (at the end when Index is past it).
  void InsertText(int Index, std::string Text);
  // A new child tag after everything added before.
  TIWMarkupLanguageTag* AddTag(std::string Name);
  // Takes the tag over; a null tag adds nothing and gives null.
  TIWMarkupLanguageTag* AddTagAsObject(std::unique_ptr<TIWMarkupLanguageTag> Tag);
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.empty(); }
  void Clear() { FItems.clear(); }
  // Null when the item at Index is of the other kind or Index is out of range.
  const std::string* TextAt(int Index) const;
  TIWMarkupLanguageTag* TagAt(int Index) const;
  void Render(std::string& Out) const;

 private:
  bool FHtml;
  std::vector<std::variant<std::string, std::unique_ptr<TIWMarkupLanguageTag>>> FItems;
};

class TIWMarkupLanguageTag {
 public:
  TIWMarkupLanguageTag(std::string Tag, bool Html);
  virtual ~TIWMarkupLanguageTag() = default;
  TIWMarkupLanguageTag(const TIWMarkupLanguageTag&) = delete;
  TIWMarkupLanguageTag& operator=(const TIWMarkupLanguageTag&) = delete;

  const std::string& Tag() const { return FTag; }
  void AddStringParam(std::string_view Name, std::string Value) { FParams.SetValue(Name, std::move(Value)); }
  void AddIntegerParam(std::string_view Name, long long Value);
  // HTML: true writes the bare attribute (NAME=""), false removes it.
  // XML: the value "true" or "false".
  void AddBoolParam(std::string_view Name, bool Value);
  TIWNameValueList& Params() { return FParams; }
  const TIWNameValueList& Params() const { return FParams; }
  TIWMarkupLanguageTagCollection& Contents() { return FContents; }
  const TIWMarkupLanguageTagCollection& Contents() const { return FContents; }

  // Appends the tag, its parameters (values escaped for an attribute) and
  // its contents (verbatim) to Out. HTML void elements (INPUT, IMG, BR,
  // META, LINK, HR) get neither contents nor a closing tag; an XML tag
  // without contents closes itself ("<control id=\"x\"/>").
  void Render(std::string& Out) const;
  std::string Render() const;

 private:
  std::string FTag;
  bool FHtml;
  TIWNameValueList FParams;
  TIWMarkupLanguageTagCollection FContents;
};

class TIWHTMLTag : public TIWMarkupLanguageTag {
 public:
  explicit TIWHTMLTag(std::string Tag) : TIWMarkupLanguageTag(std::move(Tag), true) {}
  static std::unique_ptr<TIWHTMLTag> CreateTag(std::string Tag) { return std::make_unique<TIWHTMLTag>(std::move(Tag)); }
};

class TIWXMLTag : public TIWMarkupLanguageTag {
 public:
  explicit TIWXMLTag(std::string Tag) : TIWMarkupLanguageTag(std::move(Tag), false) {}
  static std::unique_ptr<TIWXMLTag> CreateTag(std::string Tag) { return std::make_unique<TIWXMLTag>(std::move(Tag)); }
};

// Escaping helpers shared by the framework and the controls.
void AppendHTMLAttribute(std::string& Out, std::string_view Value);  // & " < >
std::string HTMLEncode(std::string_view Text);                       // & " < >
// Backslash, both quotes, \r, \n, U+2028, U+2029 and "</" (as "<\/")
// escaped for a script string literal; so are the other control characters
// but the tab, and U+FFFE and U+FFFF ("\u0001"), which XML cannot carry.
std::string JSStringEscape(std::string_view Text);
void AppendJSStringEscape(std::string& Out, std::string_view Text);
// Percent-encodes Text (UTF-8) as a value in a link's query, such as the
// subject of a "mailto:" link (RFC 6068) or the place of a maps link: every
// byte but letters, digits and - . _ ~ ! $ ' ( ) * , ; : @ becomes %XX, so
// "&", "=", "#", "?", "+", "%", blanks and line breaks stay in the value.
// The link's attribute gets its entities where it is written: do not
// HTMLEncode the link as well.
std::string URLQueryEncode(std::string_view Text);
void AppendURLQueryEncode(std::string& Out, std::string_view Text);
// Wraps Text in a CDATA section that no "]]>" inside it can end early;
// control characters but tab and line breaks, U+FFFE and U+FFFF, which no
// XML text may hold, are written as script escapes ("\u0001").
void AppendCDATA(std::string& Out, std::string_view Text);

}  // namespace tapkit
