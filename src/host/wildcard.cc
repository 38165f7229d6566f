/*
 * Decides whether a name matches a Windows-style wildcard pattern. One template does the matching
 * on bytes and on UTF-16 units. Bytes compare ignoring ASCII case, while units compare exactly
 * because the caller upper-cases them first. After handling a trailing dot and the catch-all
 * patterns, the match fills a table of suffix matches.
 */
#include "host/wildcard.h"

#include <vector>

#include "host/ascii.h"

bool has_wildcard(std::string_view text) {
  for (const char c : text) {
    if (c == '*' || c == '?') return true;
  }
  return false;
}

namespace {

// True when everything from `from` on is `*` or `?` (or nothing).
template <typename Text>
bool only_wildcards_from(const Text& pattern, size_t from) {
  for (size_t i = from; i < pattern.size(); ++i) {
    if (pattern[i] != '*' && pattern[i] != '?') return false;
  }
  return true;
}



bool same_char(char a, char b) { return ascii_upper(a) == ascii_upper(b); }
bool same_char(char16_t a, char16_t b) { return a == b; }

template <typename Char>
bool match(std::basic_string_view<Char> pattern, std::basic_string_view<Char> name) {
  using Text = std::basic_string_view<Char>;
  const Char dot = '.';
  // A trailing dot rejects any name holding a dot and is then dropped: "abc." matches "abc" but
  // not "a.b".
  if (!pattern.empty() && pattern.back() == dot) {
    if (name.find(dot) != Text::npos) return false;
    pattern.remove_suffix(1);
  }
  const Char star = '*';
  const Char question = '?';
  // `*` and `*.*` match every name, even one without a dot: "*.*" matches "readme".
  if (pattern.size() == 1 && pattern[0] == star) return true;
  if (pattern.size() == 3 && pattern[0] == star && pattern[1] == dot && pattern[2] == star) return true;

  // matches[i * (n + 1) + j]: pattern from i matches name from j. Filled from
  // the ends backwards; time and space are pattern length times name length,
  // so no pattern can make a lookup slow.
  const size_t m = pattern.size();
  const size_t n = name.size();
  std::vector<char> matches((m + 1) * (n + 1), 0);
  auto at = [&](size_t i, size_t j) -> char& { return matches[i * (n + 1) + j]; };
  at(m, n) = 1;
  for (size_t i = m; i-- > 0;) {
    const Char p = pattern[i];
    // In "a.*" the dot has only wildcards after it, so it also matches the end of the name: "a"
    // matches.
    const bool dotBeforeWildcards = p == dot && only_wildcards_from(pattern, i + 1);
    // Going from n down to 0 fills at(i, j + 1) before it is read.
    for (size_t j = n + 1; j-- > 0;) {
      const bool atEnd = j == n;
      const Char c = atEnd ? Char(0) : name[j];
      bool ok;
      if (p == star) {
        // A star either matches nothing or takes one character and stays in place.
        ok = at(i + 1, j) || (!atEnd && at(i, j + 1));
      } else if (p == question) {
        // A `?` takes nothing at the end or before a dot, so "a?" matches "a" and "a?.b" matches
        // "a.b".
        ok = (!atEnd && c != dot && at(i + 1, j + 1)) || ((atEnd || c == dot) && at(i + 1, j));
      } else if (dotBeforeWildcards) {
        ok = (!atEnd && c == dot && at(i + 1, j + 1)) || (atEnd && at(i + 1, j));
      } else {
        ok = !atEnd && same_char(p, c) && at(i + 1, j + 1);
      }
      at(i, j) = ok;
    }
  }
  return at(0, 0);
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view name) { return match(pattern, name); }

bool wildcard_match_units(std::u16string_view pattern, std::u16string_view name) {
  return match(pattern, name);
}
