#include "compare/twins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_dir.h"

namespace {

// Each entry of a search, as "name" or "name=" for one to match exactly.
std::vector<std::string> read_all(const std::string& pattern) {
  std::vector<std::string> read;
  FindEntry entry;
  FindSearch* search = find_first(pattern, entry);
  TwinReader reader;
  start_reading(reader, search, entry);
  NameMatch match;
  while (read_entry(reader, entry, match)) read.push_back(entry.name + (match == MATCH_EXACTLY ? "=" : ""));
  if (search) find_close(search);
  return read;
}

// Twins stand next to each other in a listing, however many there are and
// wherever they stand in it (POSIX only: here the test can make twins); a name alone keeps the lookup that ignores
// case, also beside a twin of another name, and a folder counts as a twin.
TEST(Twins, EachEntryWithWhetherItHasATwin) {
  ScratchDir scratch;
  for (const char* name : {"a", "Photo.jpg", "photo.jpg", "PHOTO.JPG", "photos", "Z", "z", "\xc3\x89t\xc3\xa9",
                           "\xc3\xa9t\xc3\xa9", "i", "\xc4\xb1"}) {
    write_file(name, "x");
  }
  make_dir("Sub");
  make_dir("sub");
  make_dir("dir");
  write_file("DIR", "x");
  EXPECT_EQ(read_all("*"), (std::vector<std::string>{"a", "DIR=", "dir=", "i", "PHOTO.JPG=", "Photo.jpg=",
                                                      "photo.jpg=", "photos", "Sub=", "sub=", "Z=", "z=",
                                                      "\xc3\x89t\xc3\xa9=", "\xc3\xa9t\xc3\xa9=", "\xc4\xb1"}));
  // A pattern selects twins together, whatever their case.
  EXPECT_EQ(read_all("p*"), (std::vector<std::string>{"PHOTO.JPG=", "Photo.jpg=", "photo.jpg=", "photos"}));
}

TEST(Twins, NoEntries) {
  ScratchDir scratch;
  EXPECT_TRUE(read_all("*").empty());
}

}  // namespace
