#include "Tags.h"

#include <algorithm>
#include <array>

#include <charconv>

namespace tapkit {

namespace {

const std::string EmptyValue;

bool SameTagName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    char X = A[I];
    if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 'a' + 'A');
    if (X != B[I]) return false;
  }
  return true;
}

// HTML elements that have no contents and no closing tag.
void AppendXMLAttribute(std::string& Out, std::string_view Value);

bool IsVoidElement(std::string_view Tag) {
  for (std::string_view V : {"INPUT", "IMG", "BR", "META", "LINK", "HR"})
    if (SameTagName(Tag, V)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// TIWNameValueList

void TIWNameValueList::SetValue(std::string_view Name, std::string Value) {
  for (auto& Item : FItems)
    if (Item.first == Name) {
      Item.second = std::move(Value);
      return;
    }
  // A tag has a handful of parameters (an update tag ten: its id, its type
  // and the common properties): room for them at once spares the vector's
  // growing steps, each of which moves every pair.
  if (FItems.capacity() == 0) FItems.reserve(12);
  FItems.emplace_back(std::string(Name), std::move(Value));
}

const std::string& TIWNameValueList::GetValue(std::string_view Name) const {
  for (const auto& Item : FItems)
    if (Item.first == Name) return Item.second;
  return EmptyValue;
}

bool TIWNameValueList::Has(std::string_view Name) const {
  for (const auto& Item : FItems)
    if (Item.first == Name) return true;
  return false;
}

void TIWNameValueList::Remove(std::string_view Name) {
  for (auto It = FItems.begin(); It != FItems.end(); ++It)
    if (It->first == Name) {
      FItems.erase(It);
      return;
    }
}

// ---------------------------------------------------------------------------
// TIWMarkupLanguageTagCollection

void TIWMarkupLanguageTagCollection::AddText(std::string Text) { FItems.emplace_back(std::move(Text)); }

void TIWMarkupLanguageTagCollection::InsertText(int Index, std::string Text) {
  const size_t At = Index < 0 ? 0 : std::min(static_cast<size_t>(Index), FItems.size());
  FItems.emplace(FItems.begin() + static_cast<std::ptrdiff_t>(At), std::move(Text));
}

TIWMarkupLanguageTag* TIWMarkupLanguageTagCollection::AddTag(std::string Name) {
  std::unique_ptr<TIWMarkupLanguageTag> Tag;
  if (FHtml)
    Tag = std::make_unique<TIWHTMLTag>(std::move(Name));
  else
    Tag = std::make_unique<TIWXMLTag>(std::move(Name));
  return AddTagAsObject(std::move(Tag));
}

TIWMarkupLanguageTag* TIWMarkupLanguageTagCollection::AddTagAsObject(std::unique_ptr<TIWMarkupLanguageTag> Tag) {
  if (!Tag) return nullptr;
  TIWMarkupLanguageTag* Result = Tag.get();
  FItems.emplace_back(std::move(Tag));
  return Result;
}

const std::string* TIWMarkupLanguageTagCollection::TextAt(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return std::get_if<std::string>(&FItems[static_cast<size_t>(Index)]);
}

TIWMarkupLanguageTag* TIWMarkupLanguageTagCollection::TagAt(int Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  const auto* Tag = std::get_if<std::unique_ptr<TIWMarkupLanguageTag>>(&FItems[static_cast<size_t>(Index)]);
  return Tag ? Tag->get() : nullptr;
}

void TIWMarkupLanguageTagCollection::Render(std::string& Out) const {
  for (const auto& Item : FItems) {
    if (const auto* Text = std::get_if<std::string>(&Item))
      Out.append(*Text);
    else
      std::get<std::unique_ptr<TIWMarkupLanguageTag>>(Item)->Render(Out);
  }
}

// ---------------------------------------------------------------------------
// TIWMarkupLanguageTag

TIWMarkupLanguageTag::TIWMarkupLanguageTag(std::string Tag, bool Html)
    : FTag(std::move(Tag)), FHtml(Html), FContents(Html) {}

void TIWMarkupLanguageTag::AddIntegerParam(std::string_view Name, long long Value) {
  char Buf[24];
  auto [End, Ec] = std::to_chars(Buf, Buf + sizeof Buf, Value);
  FParams.SetValue(Name, std::string(Buf, End));
}

void TIWMarkupLanguageTag::AddBoolParam(std::string_view Name, bool Value) {
  // HTML says true by the attribute's presence; XML spells the value out.
  if (!FHtml)
    FParams.SetValue(Name, Value ? "true" : "false");
  else if (Value)
    FParams.SetValue(Name, std::string());
  else
    FParams.Remove(Name);
}

void TIWMarkupLanguageTag::Render(std::string& Out) const {
  Out.push_back('<');
  Out.append(FTag);
  for (const auto& [Name, Value] : FParams.Items()) {
    Out.push_back(' ');
    Out.append(Name);
    Out.append("=\"");
    if (FHtml)
      AppendHTMLAttribute(Out, Value);
    else
      AppendXMLAttribute(Out, Value);
    Out.push_back('"');
  }
  if (FHtml) {
    Out.push_back('>');
    if (IsVoidElement(FTag)) return;
    FContents.Render(Out);
  } else {
    if (FContents.IsEmpty()) {
      Out.append("/>");
      return;
    }
    Out.push_back('>');
    FContents.Render(Out);
  }
  Out.append("</");
  Out.append(FTag);
  Out.push_back('>');
}

std::string TIWMarkupLanguageTag::Render() const {
  std::string Out;
  Render(Out);
  return Out;
}

// ---------------------------------------------------------------------------
// Escaping

namespace {
// Text is mostly plain: the bytes an escape must look at are found by one
// table lookup each and the runs between them copied in bulk.
using TAttention = std::array<bool, 256>;
constexpr auto kNeedsEntity = [] {
  TAttention T{};
  T['&'] = T['"'] = T['<'] = T['>'] = true;
  return T;
}();
// T with the control characters other than tab and line breaks, which no
// XML document may hold in any form.
constexpr TAttention WithXMLControls(TAttention T) {
  for (int C = 0; C < 0x20; ++C) T[static_cast<size_t>(C)] = C != '\t' && C != '\n' && C != '\r';
  return T;
}
// As in HTML, but those control characters become U+FFFD; the answer would
// be unreadable otherwise, with every update in it.
constexpr TAttention kXMLAttention = WithXMLControls(kNeedsEntity);

// The first byte from P on that Attention marks, or End; four at a time
// while there are four.
const char* SkipPlain(const char* P, const char* const End, const TAttention& Attention) {
  auto Marked = [&Attention](char C) { return Attention[static_cast<unsigned char>(C)]; };
  while (End - P >= 4 && !(Marked(P[0]) | Marked(P[1]) | Marked(P[2]) | Marked(P[3]))) P += 4;
  while (P < End && !Marked(*P)) ++P;
  return P;
}

void AppendAttribute(std::string& Out, std::string_view Value, const TAttention& Attention) {
  const char* P = Value.data();
  const char* const End = P + Value.size();
  while (P < End) {
    const char* Run = P;
    P = SkipPlain(P, End, Attention);
    Out.append(Run, static_cast<size_t>(P - Run));
    if (P == End) break;
    switch (*P++) {
      case '&': Out.append("&amp;"); break;
      case '"': Out.append("&quot;"); break;
      case '<': Out.append("&lt;"); break;
      case '>': Out.append("&gt;"); break;
      default: Out.append("\xEF\xBF\xBD"); break;
    }
  }
}

void AppendXMLAttribute(std::string& Out, std::string_view Value) { AppendAttribute(Out, Value, kXMLAttention); }

}  // namespace

void AppendHTMLAttribute(std::string& Out, std::string_view Value) { AppendAttribute(Out, Value, kNeedsEntity); }

std::string HTMLEncode(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  AppendHTMLAttribute(Out, Text);
  return Out;
}

namespace {

// "\u00XX" for a control character, in Buffer.
std::string_view ControlEscape(char (&Buffer)[6], unsigned char C) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  Buffer[0] = '\\';
  Buffer[1] = 'u';
  Buffer[2] = '0';
  Buffer[3] = '0';
  Buffer[4] = Digits[C >> 4];
  Buffer[5] = Digits[C & 15];
  return std::string_view(Buffer, 6);
}

}  // namespace

void AppendJSStringEscape(std::string& Out, std::string_view Text) {
  char Hex[6];
  size_t Start = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    std::string_view Escape;
    size_t Skip = 1;
    switch (Text[I]) {
      case '\\': Escape = "\\\\"; break;
      case '"': Escape = "\\\""; break;
      case '\'': Escape = "\\'"; break;
      case '\r': Escape = "\\r"; break;
      case '\n': Escape = "\\n"; break;
      case '/':
        // "</" would end the script element the literal stands in.
        if (I == 0 || Text[I - 1] != '<') continue;
        Escape = "\\/";
        break;
      case '\xE2':
        // U+2028 and U+2029 end a line inside a script, as \n does.
        if (I + 2 >= Text.size() || Text[I + 1] != '\x80' || (Text[I + 2] != '\xA8' && Text[I + 2] != '\xA9'))
          continue;
        Escape = Text[I + 2] == '\xA8' ? "\\u2028" : "\\u2029";
        Skip = 3;
        break;
      case '\xEF':
        // U+FFFE and U+FFFF may not stand in the XML answer a script travels in.
        if (I + 2 >= Text.size() || Text[I + 1] != '\xBF' || (Text[I + 2] != '\xBE' && Text[I + 2] != '\xBF'))
          continue;
        Escape = Text[I + 2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
        Skip = 3;
        break;
      default: {
        // Nor may other control characters; the tab is fine in both.
        auto C = static_cast<unsigned char>(Text[I]);
        if (C >= 0x20 || C == '\t') continue;
        Escape = ControlEscape(Hex, C);
        break;
      }
    }
    Out.append(Text.data() + Start, I - Start);
    Out.append(Escape);
    Start = I + Skip;
    I += Skip - 1;
  }
  Out.append(Text.data() + Start, Text.size() - Start);
}

std::string JSStringEscape(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  AppendJSStringEscape(Out, Text);
  return Out;
}

namespace {
// What a CDATA section must look at: "]" (of "]]>"), the control
// characters and the lead byte of U+FFFE and U+FFFF.
constexpr auto kCDATAAttention = [] {
  TAttention T = WithXMLControls({});
  T[']'] = T[0xEF] = true;
  return T;
}();
}  // namespace

void AppendURLQueryEncode(std::string& Out, std::string_view Text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  static constexpr std::string_view Kept = "-._~!$'()*,;:@";
  Out.reserve(Out.size() + Text.size());
  for (const char Ch : Text) {
    const auto B = static_cast<unsigned char>(Ch);
    if ((B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || (B >= '0' && B <= '9') ||
        Kept.find(Ch) != std::string_view::npos) {
      Out.push_back(Ch);
    } else {
      Out.push_back('%');
      Out.push_back(Hex[B >> 4]);
      Out.push_back(Hex[B & 15]);
    }
  }
}

std::string URLQueryEncode(std::string_view Text) {
  std::string Out;
  AppendURLQueryEncode(Out, Text);
  return Out;
}

void AppendCDATA(std::string& Out, std::string_view Text) {
  Out.append("<![CDATA[");
  char Hex[6];
  const char* P = Text.data();
  const char* const End = P + Text.size();
  const char* Run = P;  // not yet written
  while ((P = SkipPlain(P, End, kCDATAAttention)) != End) {
    const auto C = static_cast<unsigned char>(*P);
    std::string_view Escape;
    size_t Skip = 1;
    if (C == ']') {
      if (End - P < 3 || P[1] != ']' || P[2] != '>') {
        ++P;
        continue;
      }
      // End the section after "]]" and start a new one before ">".
      Out.append(Run, static_cast<size_t>(P + 2 - Run));
      Out.append("]]><![CDATA[");
      Run = P += 2;
      continue;
    }
    if (C < 0x20) {
      // No XML text holds these, not even as character references; the
      // sections hold scripts, where the escape stands for the character.
      Escape = ControlEscape(Hex, C);
    } else if (End - P >= 3 && P[1] == '\xBF' && (P[2] == '\xBE' || P[2] == '\xBF')) {
      Escape = P[2] == '\xBE' ? "\\uFFFE" : "\\uFFFF";
      Skip = 3;
    } else {
      ++P;  // the lead byte of another character
      continue;
    }
    Out.append(Run, static_cast<size_t>(P - Run));
    Out.append(Escape);
    Run = P += Skip;
  }
  Out.append(Run, static_cast<size_t>(End - Run));
  Out.append("]]>");
}

}  // namespace tapkit
