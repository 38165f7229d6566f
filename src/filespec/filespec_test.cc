#include "filespec/filespec.h"

#include <gtest/gtest.h>

#include "test_dir.h"

namespace {

struct MapRow {
  const char* sourcePart;
  const char* pattern;
  const char* result;
};

const MapRow MAP_ROWS[] = {
    {"report", "*", "report"},   {"report", "new*", "newort"}, {"report", "??", "re"},
    {"ab", "x???", "xb"},        {"txt", "bak", "bak"},        {"", "*", ""},
    {"", "old", "old"},          {"tar.gz", "*", "tar.gz"},    {"ab", "*x", "ab"},
    {"", "x", "x"},              {"ab", "abcd", "abcd"},       {"a", "??z", "a"},
    {"notes", "", ""},           {"ab", "?x?", "ax"},
    // A character beyond ASCII is taken and stood in for whole.
    {"\xc3\xa9t\xc3\xa9", "?", "\xc3\xa9"},  {"\xc3\xa9t\xc3\xa9", "\xc3\x89?", "\xc3\x89t"},
    {"\xe6\x97\xa5x", "??", "\xe6\x97\xa5x"},
    {"\xf0\x9f\x98\x80", "?z", "\xf0\x9f\x98\x80z"},
    {"\xc3x", "??", "\xc3x"},  // a byte that begins no sequence stands alone
};

TEST(MapName, Table) {
  for (const MapRow& row : MAP_ROWS) {
    EXPECT_EQ(map_name(row.sourcePart, row.pattern), row.result)
        << "part [" << row.sourcePart << "] pattern [" << row.pattern << "]";
  }
}

struct DestinationRow {
  const char* name;
  const char* ext;
  const char* source;
  const char* result;
};

const DestinationRow DESTINATION_ROWS[] = {
    {"*", "bak", "notes.txt", "notes.bak"}, {"*", "txt", "readme", "readme.txt"},
    {"*", "*", "a.b.c", "a.b.c"},           {"*", "*", "index.html", "index.html"},
    {"*", "bak", "index.html", "index.bak"}, {"*", "", "notes.txt", "notes"},
    {"", "*", "notes.txt", ".txt"},         {"*", "*", "readme", "readme"},
    {"new", "*", "report.txt", "new.txt"}, {"new*", "*", "report.txt", "newort.txt"}, {"x", "", "x", "x"},
    // A destination folder's *.* keeps every name whole but a last lone dot.
    {"*", "*", "notes.old.txt", "notes.old.txt"}, {"*", "*", "a.", "a"}, {"*", "*", "a..", "a.."},
    {"*", "*", "x.y.", "x.y."},
    // Names keep their case through the patterns.
    {"*", "Bak", "Notes.TXT", "Notes.Bak"}, {"N??", "*", "Notes.TXT", "Not.TXT"},
};

TEST(DestinationName, Table) {
  for (const DestinationRow& row : DESTINATION_ROWS) {
    destSpec = FileSpec{"", row.name, row.ext};
    EXPECT_EQ(destination_name(row.source), row.result)
        << "name [" << row.name << "] ext [" << row.ext << "] source " << row.source;
  }
}

struct PrepareRow {
  const char* sourceText;
  const char* destText;
  FileSpec source;
  FileSpec dest;
  const char* searchPattern;
};

// Run in a directory holding the directories Data and Save and the file
// report; nothing else exists. The parts keep the case as typed; a
// destination folder is completed with *.*, whatever the source pattern.
const PrepareRow PREPARE_ROWS[] = {
    {"Data", "Save", {"Data\\", "*", "*"}, {"Save\\", "*", "*"}, "Data\\*.*"},
    {"DATA\\*.TXT", "save", {"DATA\\", "*", "TXT"}, {"save\\", "*", "*"}, "DATA\\*.TXT"},
    {"*.TXT", "*.bak", {"", "*", "TXT"}, {"", "*", "bak"}, "*.TXT"},
    {"report", "new", {"", "report", "*"}, {"", "new", "*"}, "report.*"},
    {"a.b.c", "Save", {"", "a", "b.c"}, {"Save\\", "*", "*"}, "a.b.c"},
    {"x.", "Save", {"", "x", ""}, {"Save\\", "*", "*"}, "x"},
    {"C:\\NoData\\", "D:\\NoSave\\", {"C:\\NoData\\", "", "*"}, {"D:\\NoSave\\", "", "*"}, "C:\\NoData\\.*"},
    // A folder typed with a trailing separator, and a root, are completed.
    {"Data\\", "Save\\", {"Data\\", "*", "*"}, {"Save\\", "*", "*"}, "Data\\*.*"},
    {"\\", "Save", {"\\", "*", "*"}, {"Save\\", "*", "*"}, "\\*.*"},
    {"report\\", "Save", {"report\\", "", "*"}, {"Save\\", "*", "*"}, "report\\.*"},
    {"Q:\\NoWhere\\Some.TXT", "R:New", {"Q:\\NoWhere\\", "Some", "TXT"}, {"R:", "New", "*"},
     "Q:\\NoWhere\\Some.TXT"},
    {"c:\\backup.old\\readme", "b", {"c:\\backup.old\\", "readme", "*"}, {"", "b", "*"},
     "c:\\backup.old\\readme.*"},
    {"", "", {"", "", "*"}, {"", "", "*"}, ".*"},
    // A `/` separates too; only a letter and a colon make a drive prefix.
    {"Data/r*.TXT", "Save/", {"Data/", "r*", "TXT"}, {"Save/", "*", "*"}, "Data/r*.TXT"},
    {"1:x.txt", "2:y", {"", "1:x", "txt"}, {"", "2:y", "*"}, "1:x.txt"},
};

void expect_spec(const FileSpec& actual, const FileSpec& expected) {
  EXPECT_EQ(actual.dir, expected.dir);
  EXPECT_EQ(actual.name, expected.name);
  EXPECT_EQ(actual.ext, expected.ext);
}

void expect_prepared(const PrepareRow& row) {
  SCOPED_TRACE(std::string("source [") + row.sourceText + "] dest [" + row.destText + "]");
  prepare_file_specs(row.sourceText, row.destText);
  expect_spec(sourceSpec, row.source);
  expect_spec(destSpec, row.dest);
  EXPECT_EQ(source_search_pattern(), row.searchPattern);
}

TEST(PrepareFileSpecs, Table) {
  ScratchDir scratch;
  make_dir("Data");
  make_dir("Save");
  write_file("report", "r");
  for (const PrepareRow& row : PREPARE_ROWS) expect_prepared(row);
}

// An item whose last component holds a wildcard is a pattern, whatever its
// search finds first; a folder typed plainly is still completed.
TEST(PrepareFileSpecs, WildcardItemsStayPatterns) {
  ScratchDir scratch;
  make_dir(".git");
  make_dir("Sub");
  make_dir("Sub/.git");
  write_file("Sub/main.c", "m");
  const PrepareRow rows[] = {
      {"*", "Sub", {"", "*", "*"}, {"Sub\\", "*", "*"}, "*.*"},
      {"Sub\\*.*", "Sub\\*", {"Sub\\", "*", "*"}, {"Sub\\", "*", "*"}, "Sub\\*.*"},
      {"Sub\\*.", "Sub\\?ub", {"Sub\\", "*", ""}, {"Sub\\", "?ub", "*"}, "Sub\\*"},
      {"S?b\\main.c", "Sub", {"S?b\\", "main", "c"}, {"Sub\\", "*", "*"}, "S?b\\main.c"},
  };
  for (const PrepareRow& row : rows) expect_prepared(row);
}

TEST(SplitFileSpec, DriveLetterHeldApart) {
  FileSpec parts;
  EXPECT_EQ(split_file_spec("Q:\\Dir\\A.B", "*.*", "*", parts), 'Q');
  expect_spec(parts, {"\\Dir\\", "A", "B"});
  EXPECT_EQ(split_file_spec("plain", "*.*", "def", parts), '\0');
  expect_spec(parts, {"", "plain", "def"});
}

}  // namespace
