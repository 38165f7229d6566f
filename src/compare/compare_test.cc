#include "compare/compare.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "filespec/filespec.h"
#include "settings/settings.h"
#include "test_dir.h"

namespace {

struct ContentRow {
  const char* what;
  std::string source;  // contents; "<gone>" for a file removed after its
                       // lookup, "<cut>" for one emptied after it
  std::string dest;    // the same, or "<dir>" for a directory
  Outcome outcome;
};

const std::string GONE = "<gone>";
const std::string CUT = "<cut>";
const std::string DIRECTORY = "<dir>";
const std::string BLOCK(COMPARE_BUFFER_SIZE, 'b');
const std::string THREE_AND_A_HALF = BLOCK + BLOCK + BLOCK + std::string(COMPARE_BUFFER_SIZE / 2, 'h');
// A copy read past the cache on Windows is read in blocks of 64 KiB.
const std::string SIXTY_FOUR_K(1 << 16, 's');

const ContentRow CONTENT_ROWS[] = {
    {"two empty files", "", "", OUTCOME_SAME},
    {"one full block each", BLOCK, BLOCK, OUTCOME_SAME},
    {"3.5 blocks, last byte differs", THREE_AND_A_HALF, THREE_AND_A_HALF.substr(0, THREE_AND_A_HALF.size() - 1) + "x",
     OUTCOME_CONTENT_DIFF},
    {"first byte differs", "x" + BLOCK, "y" + BLOCK, OUTCOME_CONTENT_DIFF},
    {"64 KiB less one byte", SIXTY_FOUR_K.substr(1), SIXTY_FOUR_K.substr(1), OUTCOME_SAME},
    {"64 KiB", SIXTY_FOUR_K, SIXTY_FOUR_K, OUTCOME_SAME},
    {"64 KiB and one byte, the last differs", SIXTY_FOUR_K + "a", SIXTY_FOUR_K + "b", OUTCOME_CONTENT_DIFF},
    {"two 64 KiB blocks and a half", SIXTY_FOUR_K + SIXTY_FOUR_K + BLOCK.substr(0, 1 << 15),
     SIXTY_FOUR_K + SIXTY_FOUR_K + BLOCK.substr(0, 1 << 15), OUTCOME_SAME},
    {"bytes kept raw", "a\r\nb\x1a" "c", "a\nb\x1a" "c\r", OUTCOME_CONTENT_DIFF},
    {"source removed after its lookup", GONE, "x", OUTCOME_SOURCE_MISSING},
    {"destination removed after its lookup", "x", GONE, OUTCOME_DEST_MISSING},
    {"destination is a directory", "", DIRECTORY, OUTCOME_DEST_MISSING},
    {"destination shorter than its entry said", BLOCK + "tail", BLOCK, OUTCOME_READ_ERROR},
    {"source shorter than its entry said", "", "x", OUTCOME_READ_ERROR},
    {"both emptied after their lookups", CUT, CUT, OUTCOME_READ_ERROR},
};

// The entry that a lookup of `contents` finds under `name`: a file, a
// directory (which only a search gives), or a file removed right after its
// lookup.
FindEntry looked_up(const char* name, const std::string& contents) {
  FindEntry entry = {};
  if (contents == DIRECTORY) {
    make_dir(name);
    FindSearch* search = find_first(name, entry);
    EXPECT_NE(search, nullptr) << name;
    if (search) find_close(search);
    return entry;
  }
  write_file(name, contents == GONE || contents == CUT ? "cut or gone" : contents);
  EXPECT_TRUE(find_file("", name, entry)) << name;
  if (contents == GONE) std::remove(name);
  if (contents == CUT) write_file(name, "");
  return entry;
}

TEST(CompareContents, Table) {
  allocate_compare_buffers();
  for (const ContentRow& row : CONTENT_ROWS) {
    SCOPED_TRACE(row.what);
    ScratchDir scratch;
    const FindEntry source = looked_up("src", row.source);
    const FindEntry dest = looked_up("dst", row.dest);
    EXPECT_EQ(compare_contents(source, dest), row.outcome);
  }
}

}  // namespace

namespace {

// A source file that was listed and then removed before its turn is
// reported missing under its own path, and counts as a difference.
TEST(CompareOne, SourceRemovedAfterListing) {
  ScratchDir scratch;
  write_file("save/gone", "x");
  allocate_compare_buffers();
  const FileSpec savedDest = destSpec;
  destSpec = FileSpec{"save\\", "*", "*"};
  set_compared_folders(top_folder("work\\"), "work\\", top_folder("save\\"), "save\\");
  const Settings saved = settings;
  settings = Settings();
  const std::string name = "gone";
  testing::internal::CaptureStdout();
  compare_one(name);
  const std::string printed = testing::internal::GetCapturedStdout();
  const int anyDifference = results.anyDifference;
  settings = saved;
  destSpec = savedDest;
  results = RunResults();
  EXPECT_EQ(printed, "work\\gone - save\\gone > WORK\\GONE NOT FOUND\n");
  EXPECT_EQ(anyDifference, 1);
}

}  // namespace
