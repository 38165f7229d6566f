#include "host/posix/path.h"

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
    {"work\\..\\x", "."},        // `..` by the text
    {"..\\a\\x", "../a"},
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

// A directory, stored names below it and a name given apart: the directory
// is split, each stored name and the name are taken whole, whatever they
// hold, each with its match.
TEST(PosixPath, SplitEntry) {
  const FolderName aB = {"a\\b", MATCH_IGNORING_CASE};
  const FolderName xStar = {"x*", MATCH_EXACTLY};
  const FolderName dotDot = {"..", MATCH_IGNORING_CASE};
  const struct {
    const char* dir;
    std::vector<FolderName> below;
    const char* name;
    NameMatch match;
    bool absolute;
    std::vector<std::string> dirs;
    std::vector<bool> exactDirs;
  } rows[] = {
      {"work\\", {}, "notes.txt", MATCH_IGNORING_CASE, false, {"work"}, {false}},
      {"", {}, "back\\slash", MATCH_EXACTLY, false, {}, {}},
      {"c:", {}, "c:x", MATCH_IGNORING_CASE, false, {}, {}},
      {"Z:\\tmp\\", {}, "a*b", MATCH_IGNORING_CASE, true, {"tmp"}, {false}},
      {"a\\\\b/", {}, "x.", MATCH_IGNORING_CASE, false, {"a", "b"}, {false, false}},
      {"\\", {}, "n", MATCH_IGNORING_CASE, true, {}, {}},
      {"w\\..\\work\\", {aB, xStar, dotDot}, "n", MATCH_IGNORING_CASE, false, {"work", "a\\b", "x*", ".."},
       {false, false, true, false}},
  };
  for (const auto& row : rows) {
    HostPath path;
    ASSERT_TRUE(split_host_entry(row.dir, row.below, row.name, row.match, path)) << row.dir;
    EXPECT_EQ(path.absolute, row.absolute) << row.dir;
    EXPECT_EQ(path.dirs, row.dirs) << row.dir;
    EXPECT_EQ(path.exactDirs, row.exactDirs) << row.dir;
    EXPECT_EQ(path.storedFrom, row.dirs.size() - row.below.size()) << row.dir;
    EXPECT_EQ(path.last, row.name) << row.dir;
    EXPECT_EQ(path.exactLast, row.match == MATCH_EXACTLY) << row.dir;
    EXPECT_EQ(path.anyExact, row.match == MATCH_EXACTLY || !row.below.empty()) << row.dir;
  }
  HostPath path;
  EXPECT_FALSE(split_host_entry("work\\", {}, "", MATCH_IGNORING_CASE, path));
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
      {"a\\", false, {}, "a"},  // a directory only
      {"", false, {}, nullptr},
      {"\\", true, {}, "."},    // the root
      {"c:\\", true, {}, "."},
      {"c:\\a\\", true, {}, "a"},
      // `.` and `..` by the text: `x\..` is nothing; a climb above a relative
      // start climbs from the current directory; at the root it stays there.
      {"work\\nosuch\\..\\a.txt", false, {"work"}, "a.txt"},
      {"save\\nosuch\\..", false, {}, "save"},
      {"work\\.\\..", false, {}, "."},
      {"work\\..\\..\\run\\work", false, {"..", "run"}, "work"},
      {"..\\..", false, {".."}, ".."},
      {"z:\\..\\..\\tmp\\x", true, {"tmp"}, "x"},
      {"\\..", true, {}, "."},
      // `\\?\` takes an absolute drive path literally.
      {"\\\\?\\c:\\work\\a.", true, {"work"}, "a."},
      {"\\\\?\\work", false, {}, nullptr},
      {"\\\\?\\c:\\.\\work", false, {}, nullptr},
      {"\\\\?\\c:\\a\\..", false, {}, nullptr},
      {"\\\\?\\c:", false, {}, nullptr},
      {"\\\\?\\c:\\", true, {}, "."},
  };
  for (const SplitRow& row : rows) {
    HostPath path;
    const bool named = split_host_path(row.text, path);
    EXPECT_EQ(named, row.last != nullptr) << row.text;
    if (!named) continue;
    EXPECT_EQ(path.absolute, row.absolute) << row.text;
    EXPECT_EQ(path.dirs, row.dirs) << row.text;
    EXPECT_EQ(path.last, row.last) << row.text;
    const std::string text = row.text;
    EXPECT_EQ(path.directoryOnly, !text.empty() && text.back() == '\\') << row.text;
  }
}

// A component as Windows reads it: a directory loses one trailing dot, the
// last component all its trailing dots and blanks.
TEST(PosixPath, WindowsReading) {
  const struct {
    const char* component;
    bool last;
    const char* read;  // nullptr: no other reading
  } rows[] = {
      {"sub.", false, "sub"},   {"sub..", false, "sub."}, {"sub ", false, nullptr},
      {"...", false, nullptr},  {"..", false, nullptr},   {"x", false, nullptr},
      {"x.", true, "x"},        {"x..", true, "x"},       {"b.txt. ", true, "b.txt"},
      {"notes ", true, "notes"}, {"a.b", true, nullptr},  {"...", true, nullptr},
      {" .", true, nullptr},
  };
  for (const auto& row : rows) {
    std::string read;
    const bool other = windows_reading(row.component, row.last, read);
    EXPECT_EQ(other ? read.c_str() : "-", std::string(row.read ? row.read : "-"))
        << "[" << row.component << "] last " << row.last;
  }
}

}  // namespace
