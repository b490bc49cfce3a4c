// Small HTTP helpers of the embedded server: form and URL decoding, cookies,
// entity tags, random session keys and the static folder's path mapping.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Application.h"

namespace tapkit::httputil {

// The value of a hex digit (either case), or -1.
int HexDigit(char C);

// Percent-decodes In into Out (replacing it); with PlusAsSpace a '+' becomes
// a blank, as in form data. False when a '%' is not followed by two hex digits.
bool PercentDecode(std::string_view In, std::string& Out, bool PlusAsSpace);

// Decodes an application/x-www-form-urlencoded body into Fields, reusing
// the strings already in it. Empty pairs are skipped; a pair without '='
// is a name with an empty value. Names and values come out as valid UTF-8
// (see MakeValidUTF8). False on a malformed escape.
bool DecodeForm(std::string_view Body, TFormFields& Fields);

// Replaces every ill-formed UTF-8 sequence in Text (stray continuation
// bytes, cut-off, overlong or surrogate sequences, code points past
// U+10FFFF) by U+FFFD, one for each maximal ill-formed part.
void MakeValidUTF8(std::string& Text);

// Compares without an early exit, so that the time does not tell how much
// of a secret matched.
bool ConstantTimeEquals(std::string_view A, std::string_view B);

// Fills Out with Size bytes from the system's random source; raises
// Exception when there is none.
void RandomBytes(void* Out, size_t Size);

// A session key: 128 random bits, written as 32 lower-case hex digits.
struct TSessionKey {
  uint64_t Hi = 0;
  uint64_t Lo = 0;
  friend bool operator==(const TSessionKey&, const TSessionKey&) = default;
  static TSessionKey Random();
  // False unless Text is exactly 32 hex digits.
  static bool Parse(std::string_view Text, TSessionKey& Key);
  std::string ToString() const;
};
struct TSessionKeyHash {
  size_t operator()(const TSessionKey& K) const noexcept { return static_cast<size_t>(K.Hi ^ K.Lo); }
};

// The value of the first cookie called Name in a Cookie header, or empty.
std::string_view CookieValue(std::string_view Header, std::string_view Name);
// Calls Found with the value of each cookie called Name in a Cookie header,
// in order, until it returns false.
void ForEachCookieValue(std::string_view Header, std::string_view Name,
                        const std::function<bool(std::string_view Value)>& Found);
template <class F>
void ForEachCookie(std::string_view Header, std::string_view Name, F&& Found);

// The weight (0 to 1000) that an Accept-Encoding field gives Coding (a
// name such as "gzip", compared without case): its own entry's q, else
// that of "*", else 0. "x-gzip" counts as "gzip".
int CodingWeight(std::string_view AcceptEncoding, std::string_view Coding);

// True when an If-None-Match header names ETag (weakly compared) or is "*".
bool ETagMatches(std::string_view IfNoneMatch, std::string_view ETag);

// The host name of a Host field or of an origin's authority: without the
// port, an IPv6 address without its brackets; empty when malformed.
std::string_view HostName(std::string_view Authority);
// Whether a Host field names one of Allowed (compared case-insensitively;
// an IPv6 address may be listed with or without its brackets).
bool HostAllowed(std::string_view HostField, const std::vector<std::string>& Allowed);
// Whether a request says that a page of another origin made it: a
// Sec-Fetch-Site other than "same-origin" or "none" (the user's own
// navigation), or an Origin, "null" included, other than the Host field's
// own. A request that carries neither (not from a browser) says nothing.
bool FromAnotherOrigin(std::string_view Origin, std::string_view SecFetchSite, std::string_view HostField);

// The content type that a static file's extension announces.
std::string_view ContentTypeForPath(const std::filesystem::path& Path);

enum class TStaticLookup { Found, NotFound, BadRequest };

// Maps a request path (still percent-encoded, without the query) onto a
// regular file inside Root, which must be canonical. NUL bytes, backslashes,
// ".." segments and malformed escapes are refused (BadRequest); a path that
// leads outside Root through a link, or to no regular file, or that goes on
// past a file's name with a slash, is NotFound.
TStaticLookup ResolveStaticPath(const std::filesystem::path& Root, std::string_view UrlPath,
                                std::filesystem::path& File);

// Without the spaces and tabs around it.
inline std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

template <class F>
void ForEachCookie(std::string_view Header, std::string_view Name, F&& Found) {
  while (!Header.empty()) {
    size_t Semi = Header.find(';');
    std::string_view Pair = TrimBlanks(Header.substr(0, Semi));
    Header = Semi == std::string_view::npos ? std::string_view() : Header.substr(Semi + 1);
    size_t Eq = Pair.find('=');
    if (Eq == std::string_view::npos || TrimBlanks(Pair.substr(0, Eq)) != Name) continue;
    std::string_view Value = TrimBlanks(Pair.substr(Eq + 1));
    if (Value.size() >= 2 && Value.front() == '"' && Value.back() == '"') Value = Value.substr(1, Value.size() - 2);
    if (!Found(Value)) return;
  }
}

}  // namespace tapkit::httputil
