#include "print/width.h"

#include <gtest/gtest.h>

namespace {

// Columns as wcwidth and the Windows console count them, and lines cut to
// a width between characters.
TEST(Width, Columns) {
  const struct {
    const char* text;
    size_t columns;
  } rows[] = {
      {"photos/2023", 11},
      {"\xc3\x89t\xc3\xa9", 3},                    // Été
      {"\xe6\x97\xa5\xe6\x9c\xac", 4},             // 日本: wide
      {"\xf0\x9f\x98\x80", 2},                     // an emoji: wide
      {"e\xcc\x81", 1},                            // e and a combining acute
      {"\xef\xbc\xa1", 2},                         // fullwidth A
      {"\xe2\x80\x8b", 0},                         // zero width space
      {"\xff", 1},                                 // a byte that is no UTF-8
  };
  for (const auto& row : rows) EXPECT_EQ(text_columns(row.text), row.columns) << row.text;
}

TEST(Width, Fit) {
  const std::string wide = "ab\xe6\x97\xa5\xe6\x9c\xac";  // ab日本: 6 columns
  EXPECT_EQ(fit_columns(wide, 6), wide);
  EXPECT_EQ(fit_columns(wide, 5), "ab\xe6\x97\xa5");  // 本 would take the 5th and 6th
  EXPECT_EQ(fit_columns(wide, 4), "ab\xe6\x97\xa5");
  EXPECT_EQ(fit_columns(wide, 3), "ab");
  EXPECT_EQ(fit_columns("e\xcc\x81x", 1), "e\xcc\x81");  // a mark stays with its letter
  EXPECT_EQ(fit_columns("", 3), "");
}

}  // namespace
