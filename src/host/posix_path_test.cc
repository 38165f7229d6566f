#include "host/posix_path.h"

#include <gtest/gtest.h>

namespace {

// The directory of a path as the program spells it, as a POSIX path with
// its components as written, or "-" when a component is a wildcard.
struct ParentRow {
  const char* text;
  const char* spelled;
};

const ParentRow PARENT_ROWS[] = {
    {"work\\notes.txt", "work"},
    {"c:work\\notes.txt", "work"},
    {"Z:\\tmp\\x", "/tmp"},
    {"work/sub\\x", "work/sub"},
    {"\xc3\x89t\xc3\xa9\\x", "\xc3\x89t\xc3\xa9"},
    {"work.\\sub..\\x", "work./sub.."},  // as written: read without dots only when missing
    {"work\\..\\x", "work/.."},
    {"x", "."},
    {"\\x", "/"},
    {"w*\\x", "-"},
    {"work\\a?\\x", "-"},
};

TEST(PosixPath, SpelledParent) {
  for (const ParentRow& row : PARENT_ROWS) {
    HostPath path;
    ASSERT_TRUE(split_host_path(row.text, path)) << row.text;
    std::string out;
    EXPECT_EQ(spelled_parent(path, out) ? out : "-", row.spelled) << row.text;
  }
}

// A directory and a name given apart: the directory is split, the name is
// taken whole, whatever it holds.
TEST(PosixPath, SplitEntry) {
  const struct {
    const char* dir;
    const char* name;
    bool absolute;
    std::vector<std::string> dirs;
  } rows[] = {
      {"work\\", "notes.txt", false, {"work"}},
      {"", "back\\slash", false, {}},
      {"c:", "c:x", false, {}},
      {"Z:\\tmp\\", "a*b", true, {"tmp"}},
      {"a\\\\b/", "x.", false, {"a", "b"}},
      {"\\", "n", true, {}},
  };
  for (const auto& row : rows) {
    HostPath path;
    ASSERT_TRUE(split_host_entry(row.dir, row.name, path)) << row.dir;
    EXPECT_EQ(path.absolute, row.absolute) << row.dir;
    EXPECT_EQ(path.dirs, row.dirs) << row.dir;
    EXPECT_EQ(path.last, row.name) << row.dir;
  }
  HostPath path;
  EXPECT_FALSE(split_host_entry("work\\", "", path));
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
