#include "host/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct FoldRow {
  const char* a;
  const char* b;
  bool same;
};

// Pairs of names, equal or not ignoring case as NTFS compares them. Its
// case table parts from Unicode's simple upper-case mapping (and from the
// C library's towupper) at about 240 units: those rows would fold there.
const FoldRow FOLD_ROWS[] = {
    {"notes.txt", "NOTES.TXT", true},
    {"caf\xc3\xa9", "CAF\xc3\x89", true},                        // café, CAFÉ
    {"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", true},              // été, ÉTÉ
    {"\xd0\xbf\xd1\x80\xd0\xb8", "\xd0\x9f\xd0\xa0\xd0\x98", true},  // при, ПРИ
    {"\xcf\x89mega", "\xce\xa9MEGA", true},                      // ωmega, ΩMEGA
    {"\xce\xa9mega", "Omega", false},                            // Ω is no O
    {"\xef\xbd\x81", "\xef\xbc\xa1", true},                      // fullwidth a, A
    {"\xef\xbc\xbc", "\\", false},                               // fullwidth backslash
    {"stra\xc3\x9f" "e", "STRASSE", false},                      // ß has no one-unit capital
    {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", true},              // an emoji
    {"\xff", "\xfe", false},                                     // bytes beyond UTF-8 stay apart
    {"\xff" "a", "\xff" "A", true},
    {"\xe6\x97\xa5", "\xe6\x97\xa5", true},                      // 日
    {"i.txt", "\xc4\xb1.txt", false},                            // i, dotless ı
    {"I.txt", "\xc4\xb1.txt", false},                            // I, dotless ı
    {"s", "\xc5\xbf", false},                                    // s, long ſ
    {"\xcf\x83", "\xcf\x82", false},                             // σ, final ς
    {"\xc2\xb5", "\xce\xbc", false},                             // micro µ, Greek μ
    {"\xc7\x86", "\xc7\x85", false},                             // ǆ, title case ǅ
    {"\xc7\x86", "\xc7\x84", true},                              // ǆ, Ǆ
    {"\xcf\x90", "\xce\x92", false},                             // curled ϐ, Β
    {"\xe1\x83\x90", "\xe1\xb2\x90", false},                     // Georgian ა, Ა
    {"\xe2\xb1\xa5", "\xc8\xba", true},                         // ⱥ, Ⱥ
    {"k", "\xe2\x84\xaa", false},                                 // k, the Kelvin sign
};

TEST(Names, EqualIgnoringCase) {
  for (const FoldRow& row : FOLD_ROWS) {
    EXPECT_EQ(same_folded(row.a, row.b), row.same) << row.a << " / " << row.b;
    EXPECT_EQ(fold_key(row.a) == fold_key(row.b), row.same) << row.a << " / " << row.b;
  }
}

TEST(Names, Units) {
  EXPECT_EQ(folded_units("a\xc3\xa9"), u"A\u00c9");
  EXPECT_EQ(folded_units("\xf0\x9f\x98\x80"), u"\U0001F600");        // a surrogate pair
  EXPECT_EQ(folded_units("\xc3"), std::u16string(1, char16_t(0xDCC3)));  // a cut sequence
  EXPECT_EQ(folded_units("\xc0\xaf"), (std::u16string{0xDCC0, 0xDCAF}));  // an overlong `/`
  EXPECT_EQ(folded_units("\xed\xa0\x80"), (std::u16string{0xDCED, 0xDCA0, 0xDC80}));  // a surrogate
}

// Listing order: folded units as unsigned 16-bit numbers, ties in byte order.
// Units past U+D7FF written as UTF-8 would sort after the surrogates of an
// emoji; as units they do not.
TEST(Names, ListingOrder) {
  const std::vector<std::string> ordered = {
      "A",
      "a",
      "B.txt",
      "_c",
      "\xc3\x89t\xc3\xa9",         // Été
      "\xc3\xa9t\xc3\xa9",         // été
      "\xce\xa9mega",              // Ωmega
      "\xe6\x97\xa5",              // 日
      "\xf0\x9f\x98\x80",          // an emoji: units D83D DE00
      "\xff",                      // the byte FF: unit DCFF
      "\xef\xbc\xbc",              // fullwidth backslash: unit FF3C
  };
  std::vector<std::string> shuffled(ordered.rbegin(), ordered.rend());
  std::sort(shuffled.begin(), shuffled.end(),
            [](const std::string& a, const std::string& b) { return compare_listing_order(a, b) < 0; });
  EXPECT_EQ(shuffled, ordered);
}

}  // namespace
