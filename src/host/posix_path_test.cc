#include "host/posix_path.h"

#include <gtest/gtest.h>

namespace {

// A path as the program spells it, as a POSIX path that can be used as it
// stands, or "-" when it must be walked.
struct DirectRow {
  const char* text;
  const char* direct;
};

const DirectRow DIRECT_ROWS[] = {
    {"work\\notes.txt", "work/notes.txt"},
    {"c:work\\notes.txt", "work/notes.txt"},
    {"Z:\\tmp\\x", "/tmp/x"},
    {"work/notes.txt", "work/notes.txt"},
    {"\xc3\x89t\xc3\xa9\\x", "\xc3\x89t\xc3\xa9/x"},
    {"work\\*.txt", "-"},      // a wildcard
    {"work\\a?", "-"},
    {"work\\\\x", "-"},        // an empty component
    {"work.\\x", "-"},         // a component with a trailing dot
    {"work\\..\\x", "-"},
    {"work\\", "-"},           // names nothing
    {"x.", "-"},
    {"c:", "-"},
    {"", "-"},
};

TEST(PosixPath, DirectPath) {
  for (const DirectRow& row : DIRECT_ROWS) {
    std::string out;
    EXPECT_EQ(direct_path(row.text, out) ? out : "-", row.direct) << row.text;
  }
  std::string out;
  EXPECT_TRUE(direct_path(std::string(4000, 'a'), out));
  EXPECT_FALSE(direct_path(std::string(5000, 'a'), out));  // too long for one call
}

struct SplitRow {
  const char* text;
  bool absolute;
  std::vector<std::string> dirs;
  const char* last;  // nullptr: names nothing
};

TEST(PosixPath, Split) {
  const SplitRow rows[] = {
      {"a\\b\\c", false, {"a", "b"}, "c"},
      {"c:\\a/b", true, {"a"}, "b"},
      {"c:a", false, {}, "a"},
      {"c:", false, {}, "."},
      {"a\\\\b", false, {"a"}, "b"},
      {"a\\", false, {}, nullptr},
      {"", false, {}, nullptr},
  };
  for (const SplitRow& row : rows) {
    HostPath path;
    const bool named = split_host_path(row.text, path);
    EXPECT_EQ(named, row.last != nullptr) << row.text;
    if (!named) continue;
    EXPECT_EQ(path.absolute, row.absolute) << row.text;
    EXPECT_EQ(path.dirs, row.dirs) << row.text;
    EXPECT_EQ(path.last, row.last) << row.text;
  }
}

TEST(PosixPath, TrailingDots) {
  const struct {
    const char* component;
    const char* looked_up;  // nullptr: names nothing
  } rows[] = {{"x.", "x"}, {"x..", "x"}, {"a.b", "a.b"}, {".", "."}, {"..", ".."}, {"...", nullptr}};
  for (const auto& row : rows) {
    std::string component = row.component;
    const bool named = drop_trailing_dots(component);
    EXPECT_EQ(named, row.looked_up != nullptr) << row.component;
    if (named && row.looked_up) {
      EXPECT_EQ(component, row.looked_up) << row.component;
    }
  }
}

}  // namespace
