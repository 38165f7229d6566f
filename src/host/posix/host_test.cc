#include "host/host.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/posix/listing.h"
#include "test_dir.h"

namespace {

// Every entry a search for `pattern` gives, as "name" or "name/" for a
// directory.
std::vector<std::string> search_all(const std::string& pattern) {
  std::vector<std::string> names;
  FindEntry entry;
  FindSearch* search = find_first(pattern, entry);
  if (!search) return names;
  do {
    names.push_back(entry.name + ((entry.attributes & ATTRIBUTE_DIRECTORY) ? "/" : ""));
  } while (find_next(search, entry));
  find_close(search);
  return names;
}

// The stored name that a lookup of `path` finds, or "-" for none.
std::string look_up(const std::string& path) {
  const std::vector<std::string> found = search_all(path);
  EXPECT_LE(found.size(), 1u) << path;
  return found.empty() ? "-" : found[0];
}

// The stored name that find_file finds for `name` in `dir`, or "-" for none.
std::string find_name(const std::string& dir, const std::string& name) {
  FindEntry entry;
  return find_file(dir, name, entry) ? entry.name : "-";
}

// Opens what find_file finds for the name after the last `\` of `path`.
OpenedFile* open_path(const std::string& path) {
  const size_t slash = path.rfind('\\');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  FindEntry entry;
  if (!find_file(path.substr(0, nameStart), path.substr(nameStart), entry)) return nullptr;
  return open_for_reading(entry, READ_AS_HELD);
}

// All that `file` holds from where it stands.
std::string read_all(OpenedFile* file) {
  std::string bytes;
  char buffer[8];
  size_t count = 0;
  while (read_block(file, buffer, sizeof buffer, count) && count > 0) bytes.append(buffer, count);
  return bytes;
}

// What the file that `entry` found holds, or "-" when it does not open.
std::string contents_of(const FindEntry& entry) {
  OpenedFile* file = open_for_reading(entry, READ_AS_HELD);
  if (!file) return "-";
  const std::string bytes = read_all(file);
  close_file(file);
  return bytes;
}

void make_fifo(const char* path) { ASSERT_EQ(mkfifo(path, 0644), 0); }

void make_socket(const char* path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  strcpy(address.sun_path, path);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST(PosixSearch, ListingOrderAndWhatIsReported) {
  ScratchDir scratch;
  for (const char* name : {"b", "a", "A", "_c", ".hidden", "Zed.txt", "file"}) write_file(name, "x");
  make_dir("Dir");
  make_fifo("fifo");
  make_socket("sock");
  ASSERT_EQ(symlink("nowhere", "dangling"), 0);
  ASSERT_EQ(symlink("loop", "loop"), 0);
  ASSERT_EQ(symlink("file", "link-to-file"), 0);
  ASSERT_EQ(symlink("Dir", "link-to-dir"), 0);
  const std::vector<std::string> expected = {".hidden", "A", "a", "b", "Dir/", "file",
                                             "link-to-dir/", "link-to-file", "Zed.txt", "_c"};
  EXPECT_EQ(search_all("*"), expected);
  EXPECT_EQ(search_all("*.*"), expected);
  EXPECT_EQ(search_all("c:*"), expected);
  EXPECT_EQ(search_all("*.TXT"), std::vector<std::string>{"Zed.txt"});
  EXPECT_EQ(search_all("?"), (std::vector<std::string>{"A", "a", "b"}));
  for (const char* absent : {"fifo", "sock", "dangling", "loop", "nothing", "a\\", "", "Dir\\nothing\\"}) {
    EXPECT_EQ(look_up(absent), "-") << "[" << absent << "]";
  }
}

TEST(PosixSearch, PathsAndCase) {
  ScratchDir scratch;
  write_file("Work/Sub.Dir/Notes.TXT", "12345");
  write_file("Work/X.txt", "upper");
  write_file("Work/x.TXT", "lower");
  write_file("Work/y.txt", "y");
  write_file("Work/Y.txt", "Y");
  const std::string absolute = scratch.path.string();
  const struct Row {
    std::string path;
    std::string found;
  } rows[] = {
      {"work\\sub.dir\\notes.txt", "Notes.TXT"},
      {"WORK/SUB.DIR/NOTES.TXT", "Notes.TXT"},
      {"c:work\\sub.dir\\notes.txt", "Notes.TXT"},
      {"Z:" + absolute + "\\work\\sub.dir\\notes.txt", "Notes.TXT"},
      {"work\\\\sub.dir\\.\\notes.txt", "Notes.TXT"},
      {"work\\sub.dir\\..\\sub.dir\\notes.txt", "Notes.TXT"},
      {"work.\\sub.dir.\\notes.txt. .", "Notes.TXT"},
      {"work\\sub.dir..\\notes.txt", "-"},  // a folder loses one dot: sub.dir.
      {"work\\sub.dir\\notes.txt\\", "-"},
      {"w*\\sub.dir\\notes.txt", "-"},
      {"work\\sub.?ir\\notes.txt", "-"},
      {"work\\x.txt", "X.txt"},  // no exact match: the first in listing order
      {"work\\y.txt", "y.txt"},  // the exact match wins
      {"work\\Y.txt", "Y.txt"},
      {"work", "Work/"},
      {"work\\", "Work/"},  // a trailing separator names the folder
      {"WORK\\SUB.DIR\\", "Sub.Dir/"},
      {"c:", "./"},
      {"c:.", "./"},
      {"c:\\", "./"},  // the root
      {"\\", "./"},
      {"work\\sub.dir\\notes", "-"},
      {"work\\sub.dir\\notes.txt\\more", "-"},
  };
  for (const Row& row : rows) EXPECT_EQ(look_up(row.path), row.found) << row.path;
}

TEST(PosixSearch, EntryFields) {
  ScratchDir scratch;
  write_file("five", "12345");
  make_dir("dir");
  ASSERT_EQ(truncate("five", (int64_t{1} << 32) + 5), 0);
  const struct timespec times[2] = {{0, UTIME_OMIT}, {2208988800, 0}};  // 2040-01-01
  ASSERT_EQ(utimensat(AT_FDCWD, "five", times, 0), 0);
  const struct timespec before1970[2] = {{0, UTIME_OMIT}, {-86400, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "dir", before1970, 0), 0);

  FindEntry entry = {};
  FindSearch* search = find_first("FIVE", entry);
  ASSERT_NE(search, nullptr);
  find_close(search);
  EXPECT_EQ(entry.attributes, 0u);
  EXPECT_EQ(entry.size, (uint64_t{1} << 32) + 5);
  EXPECT_EQ(entry.writeTime, 2208988800);

  search = find_first("dir", entry);
  ASSERT_NE(search, nullptr);
  find_close(search);
  EXPECT_EQ(entry.attributes, ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(entry.size, 0u);
  EXPECT_EQ(entry.writeTime, -86400);

  entry.name = "kept";
  EXPECT_EQ(find_first("missing", entry), nullptr);
  EXPECT_EQ(entry.name, "kept");
}

TEST(PosixSearch, SearchesNest) {
  ScratchDir scratch;
  for (const char* name : {"a", "b", "c"}) write_file(std::string("dir/") + name, name);
  FindEntry outer;
  FindSearch* search = find_first("dir\\*", outer);
  ASSERT_NE(search, nullptr);
  std::vector<std::string> seen;
  do {
    seen.push_back(outer.name);
    EXPECT_EQ(look_up("DIR\\" + outer.name), outer.name);
    EXPECT_EQ(search_all("dir\\*").size(), 3u);
  } while (find_next(search, outer));
  find_close(search);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
}

// Lookups through a remembered listing still see files that vanish or appear
// afterwards, and a folder found in another case, or only as Windows reads
// its name, gives way to one spelled exactly once that appears. The wait
// lets the directories settle, so that their listings are kept.
TEST(PosixSearch, RememberedListingsStayTrue) {
  ScratchDir scratch;
  write_file("dir/Gone.txt", "g");
  write_file("dir/Stays.txt", "s");
  write_file("Save/a", "a");
  write_file("t/save/a", "read as Windows reads it");
  write_file("v/save/a", "read as Windows reads it");
  make_dir("x");
  ASSERT_EQ(symlink("../x/target", "v/SAVE."), 0);  // dangling for now
  sleep(3);
  FindEntry entry = {};
  for (int lookup = 0; lookup < 2; ++lookup) {
    ASSERT_TRUE(find_file("T\\SAVE.\\", "a", entry));
    EXPECT_EQ(contents_of(entry), "read as Windows reads it");
  }
  // A literal path reads no name as Windows does, remembered or not.
  std::string absolute = "c:" + scratch.path.string() + "/T/SAVE./";
  for (char& c : absolute) c = c == '/' ? '\\' : c;
  ASSERT_TRUE(find_file(absolute, "a", entry));
  EXPECT_FALSE(find_file("\\\\?\\" + absolute, "a", entry));
  write_file("t/SAVE./a", "as typed");
  ASSERT_TRUE(find_file("T\\SAVE.\\", "a", entry));
  EXPECT_EQ(contents_of(entry), "as typed");
  // SAVE. was listed, though it led nowhere: the folder read without its
  // dot is not remembered, and SAVE. is the folder once it leads to one.
  ASSERT_TRUE(find_file("V\\SAVE.\\", "a", entry));
  EXPECT_EQ(contents_of(entry), "read as Windows reads it");
  write_file("x/target/a", "as typed");
  ASSERT_TRUE(find_file("V\\SAVE.\\", "a", entry));
  EXPECT_EQ(contents_of(entry), "as typed");

  EXPECT_EQ(look_up("dir\\gone.txt"), "Gone.txt");
  EXPECT_EQ(look_up("dir\\stays.txt"), "Stays.txt");
  ASSERT_EQ(unlink("dir/Gone.txt"), 0);
  EXPECT_EQ(look_up("dir\\gone.txt"), "-");
  write_file("dir/New.TXT", "n");
  EXPECT_EQ(look_up("dir\\new.txt"), "New.TXT");
  EXPECT_EQ(search_all("dir\\*"), (std::vector<std::string>{"New.TXT", "Stays.txt"}));

  EXPECT_EQ(look_up("save\\a"), "a");
  write_file("save/c", "c");
  EXPECT_EQ(look_up("save\\c"), "c");
  EXPECT_EQ(look_up("save\\a"), "-");
}

// A folder that keeps changing is listed at a bounded rate, and its kept
// listing may be behind it; it never hides a name as given, nor gives a file
// that has gone since.
TEST(PosixSearch, ListingsBehindTheirFolderMissNoStoredName) {
  ScratchDir scratch;
  for (int i = 0; i < 20; ++i) write_file("save/A" + std::to_string(i), "x");
  EXPECT_EQ(find_name("save\\", "a0"), "A0");
  EXPECT_EQ(find_name("save\\", "a1"), "A1");
  write_file("save/new", "n");
  EXPECT_EQ(find_name("save\\", "new"), "new");
  ASSERT_EQ(unlink("save/A2"), 0);
  EXPECT_EQ(find_name("save\\", "a2"), "-");
  EXPECT_EQ(find_name("save\\", "a3"), "A3");
}

void set_modified(const char* path, time_t seconds) {
  const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
}

// A folder dated in the future keeps its listing, since any change would
// date it now; a change whose modification time was put back afterwards (as
// `cp -p` and `rsync -t` do) is still seen, through the change time.
TEST(PosixSearch, KeptListingsFollowTheirFolders) {
  ScratchDir scratch;
  write_file("future/Name.txt", "n");
  write_file("back/Old.txt", "o");
  write_file("save/a", "folded");
  make_dir("links");
  ASSERT_EQ(symlink("../target", "links/SAVE"), 0);  // dangling for now
  ASSERT_EQ(symlink("../save", "links/save"), 0);
  set_modified("future", 1893456000);  // 2030-01-01
  set_modified("back", 1577836800);    // 2020-01-01
  sleep(3);
  struct stat future;
  ASSERT_EQ(stat("future", &future), 0);
  const std::shared_ptr<const Listing> first = listing_of(future, AT_FDCWD, "future");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(listing_of(future, AT_FDCWD, "future"), first);
  EXPECT_EQ(look_up("future\\name.txt"), "Name.txt");

  EXPECT_EQ(look_up("back\\old.txt"), "Old.txt");
  write_file("back/New.txt", "n");
  set_modified("back", 1577836800);
  EXPECT_EQ(search_all("back\\*"), (std::vector<std::string>{"New.txt", "Old.txt"}));
  EXPECT_EQ(look_up("back\\new.txt"), "New.txt");

  // SAVE was passed over while it led nowhere; once it leads to a folder it
  // is the folder typed exactly, though the listing of links is unchanged.
  FindEntry entry = {};
  ASSERT_TRUE(find_file("links\\SAVE\\", "a", entry));
  EXPECT_EQ(contents_of(entry), "folded");
  write_file("target/a", "exact");
  ASSERT_TRUE(find_file("links\\SAVE\\", "a", entry));
  EXPECT_EQ(contents_of(entry), "exact");
}

// Only regular files and directories take part in a lookup, and a directory
// component only matches a directory: nothing else hides a real file.
TEST(PosixSearch, WhatALookupMayPick) {
  ScratchDir scratch;
  write_file("Dir/x", "in the folder");
  write_file("DIR", "a file listed before the folder");
  write_file("fifo-twin/A", "a");
  make_fifo("fifo-twin/a");
  write_file("link-twin/A", "a");
  ASSERT_EQ(symlink("nowhere", "link-twin/a"), 0);
  write_file("exact/a", "a");
  write_file("exact/A", "A");
  const struct Row {
    const char* path;
    const char* found;
  } rows[] = {
      {"dir\\x", "x"},
      {"dir", "DIR"},  // the first in listing order among files and folders
      {"Dir", "Dir/"},
      {"fifo-twin\\a", "A"},
      {"link-twin\\a", "A"},
      {"exact\\a", "a"},
      {"exact\\A", "A"},
  };
  for (const Row& row : rows) EXPECT_EQ(look_up(row.path), row.found) << row.path;
}

// An entry of a wildcard search names its file, whatever the name holds, and
// a lookup of that name in the search's folder gives its size and time.
TEST(PosixSearch, WildcardEntriesLeadToTheirFiles) {
  ScratchDir scratch;
  write_file("dir/a*b", "123");
  set_modified("dir/a*b", 86400);
  for (const char* pattern : {"dir\\*", "dir\\a*b", "DIR\\A?B"}) {
    FindEntry entry = {};
    FindSearch* search = find_first(pattern, entry);
    ASSERT_NE(search, nullptr) << pattern;
    find_close(search);
    EXPECT_EQ(entry.name, "a*b");
    EXPECT_EQ(entry.location, "dir/a*b") << pattern;
    FindEntry found = {};
    ASSERT_TRUE(find_file("dir\\", entry.name, found)) << pattern;
    EXPECT_EQ(found.size, 3u) << pattern;
    EXPECT_EQ(found.writeTime, 86400) << pattern;
  }
}

// find_file takes the last component as a name: a POSIX name holding a
// wildcard or ending in a dot finds itself, never a file that the same text
// would match as a pattern, and a name that folds shorter is still found.
TEST(PosixSearch, FindFileTakesTheNameAsItIs) {
  ScratchDir scratch;
  write_file("a*b", "star");
  write_file("a0b", "zero");
  write_file("xy", "xy");
  write_file("a.", "dot");
  write_file("a", "plain");
  write_file("q", "q");
  // U+2C65, three bytes, folds to U+023A, two bytes.
  std::string smallAStroke;
  std::string capitalAStroke;
  for (int i = 0; i < 86; ++i) {
    smallAStroke += "\xe2\xb1\xa5";
    capitalAStroke += "\xc8\xba";
  }
  write_file(capitalAStroke, "A");
  const struct Row {
    std::string path;
    std::string found;
  } rows[] = {
      {"a*b", "a*b"},
      {"A*B", "a*b"},
      {"a?b", "-"},  // as a pattern: a*b and a0b
      {"x?", "-"},
      {"a.", "a."},
      {"q.", "q"},   // no `q.`: read as Windows reads it
      {smallAStroke, capitalAStroke},  // 258 bytes as spelled, longer than a name may be
  };
  for (const Row& row : rows) EXPECT_EQ(find_name("", row.path), row.found) << row.path;
  EXPECT_EQ(search_all("a?b"), (std::vector<std::string>{"a*b", "a0b"}));

  OpenedFile* file = open_path("a*b");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(read_all(file), "star");
  close_file(file);
}

// A listing read while its directory had just changed is never trusted: a
// name added within the same clock tick leaves the directory's times as
// they were. A search reads such a directory anew every time; a lookup
// takes its listing again only at the bounded rate (host/posix/listing.h),
// here once it is a second old, and then sees every name.
TEST(PosixSearch, UnsettledListingsAreReadAgain) {
  ScratchDir scratch;
  write_file("dir/First.txt", "1");
  // More names than the lookups below, so that only the listing's age
  // makes it due.
  for (int i = 0; i < 100; ++i) write_file("dir/Old" + std::to_string(i), "o");
  std::vector<std::string> added;
  for (int i = 0; i < 20; ++i) {
    added.push_back("Added" + std::to_string(i) + ".txt");
    write_file("dir/" + added.back(), "x");
    EXPECT_EQ(look_up("dir\\first.txt"), "First.txt");
    EXPECT_EQ(look_up("dir\\" + added.back()), added.back());
  }
  usleep((REREAD_AFTER_SECONDS * 1000 + 100) * 1000);
  for (const std::string& name : added) EXPECT_EQ(look_up("dir\\a" + name.substr(1)), name);
  const std::vector<std::string> listed = search_all("dir\\*");
  EXPECT_EQ(listed.size(), added.size() + 101);
}

TEST(PosixOpen, OnlyRegularFilesOpen) {
  ScratchDir scratch;
  write_file("Work/Data.BIN", "bytes");
  make_fifo("Work/fifo");
  ASSERT_EQ(symlink("/dev/null", "Work/null"), 0);
  OpenedFile* file = open_path("c:WORK\\data.bin");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(read_all(file), "bytes");
  close_file(file);
  for (const char* refused : {"work", "work\\fifo", "work\\null", "work\\missing", "work\\"}) {
    EXPECT_EQ(open_path(refused), nullptr) << refused;
  }
  FindEntry searched = {};
  FindSearch* search = find_first("work\\*.bin", searched);
  ASSERT_NE(search, nullptr);
  find_close(search);
  file = open_for_reading(searched, READ_AS_HELD);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(read_all(file), "bytes");
  close_file(file);
}

// Something else may take a file's name between its lookup and its opening:
// a device or a FIFO there fails to read, rather than reading on forever or
// ending as the file would. A file looked up as empty is the case where
// trusting its size alone would pass a FIFO or /dev/null as the empty copy.
TEST(PosixOpen, SomethingElseInAFilesPlaceFailsToRead) {
  ScratchDir scratch;
  make_fifo("fifo");
  const struct Row {
    const char* path;
    uint64_t lookedUpSize;
  } rows[] = {{"/dev/zero", 10}, {"/dev/null", 10}, {"/dev/null", 0}, {"/dev/zero", 0}, {"fifo", 0}};
  for (const Row& row : rows) {
    FindEntry entry;
    entry.size = row.lookedUpSize;
    entry.name = "f";
    entry.location = row.path;
    OpenedFile* file = open_for_reading(entry, READ_AS_HELD);
    ASSERT_NE(file, nullptr) << row.path;
    char buffer[64];
    size_t count = 0;
    bool failed = false;
    for (int i = 0; i < 4 && !failed; ++i) failed = !read_block(file, buffer, sizeof buffer, count);
    EXPECT_TRUE(failed) << row.path << " looked up with size " << row.lookedUpSize;
    close_file(file);
  }
  // A real empty file still reads as empty.
  write_file("empty", "");
  FindEntry empty = {};
  ASSERT_TRUE(find_file("", "empty", empty));
  OpenedFile* file = open_for_reading(empty, READ_AS_HELD);
  ASSERT_NE(file, nullptr);
  size_t count = 1;
  char byte;
  EXPECT_TRUE(read_block(file, &byte, 1, count));
  EXPECT_EQ(count, 0u);
  close_file(file);
}

// An entry opens the very file its lookup found: a look-alike that appears
// afterwards under the name as spelled is not opened in its place.
TEST(PosixOpen, AnEntryOpensWhatItsLookupFound) {
  ScratchDir scratch;
  write_file("dir/A", "found");
  FindEntry entry = {};
  ASSERT_TRUE(find_file("dir\\", "a", entry));
  EXPECT_EQ(entry.name, "A");
  write_file("dir/a", "look-alike");
  OpenedFile* file = open_for_reading(entry, READ_AS_HELD);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(read_all(file), "found");
  close_file(file);
}

// Whether any page of the file `path` is in memory.
bool pages_in_memory(const char* path) {
  const int fd = open(path, O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return false;
  const size_t size = static_cast<size_t>(st.st_size);
  void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (mapped == MAP_FAILED) return false;
  std::vector<unsigned char> resident((size + 4095) / 4096);
  const bool known = mincore(mapped, size, resident.data()) == 0;
  munmap(mapped, size);
  return known && std::any_of(resident.begin(), resident.end(), [](unsigned char page) { return page & 1; });
}

// A copy is read from its disk whatever became of it after its batch was
// readied: one replaced or rewritten since has its pages (the new bytes,
// still in memory) dropped when it is opened; the record of the batch is
// trusted only for a copy that did not change, whose pages then stay.
TEST(PosixReady, ACopyChangedSinceItsBatchIsReadiedWhenOpened) {
  enum Change { UNCHANGED, REPLACED, REWRITTEN };
  const struct Row {
    const char* what;
    Change change;
    bool pagesStay;
  } rows[] = {{"unchanged, read into memory again", UNCHANGED, true},
              {"replaced by a rename", REPLACED, false},
              {"rewritten in place, to the same size", REWRITTEN, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir scratch;
    const std::string first(1 << 16, 'a');
    const std::string second(1 << 16, 'b');
    write_file("copy", first);
    FindEntry entry = {};
    ASSERT_TRUE(find_file("", "copy", entry));
    prepare_reading({PlannedRead{entry, READ_FROM_DISK, false}});
    if (pages_in_memory("copy")) GTEST_SKIP() << "this file system keeps pages it cannot drop";
    std::string expected = first;
    if (row.change == UNCHANGED) {
      FILE* again = fopen("copy", "rb");
      ASSERT_NE(again, nullptr);
      std::vector<char> bytes(first.size());
      EXPECT_EQ(fread(bytes.data(), 1, bytes.size(), again), bytes.size());
      fclose(again);
    } else if (row.change == REPLACED) {
      write_file("new", second);
      ASSERT_EQ(rename("new", "copy"), 0);
      expected = second;
    } else {
      usleep(50 * 1000);  // a change time of its own, on a clock of coarse ticks
      write_file("copy", second);
      expected = second;
    }
    ASSERT_TRUE(pages_in_memory("copy"));
    ASSERT_TRUE(find_file("", "copy", entry));
    OpenedFile* file = open_for_reading(entry, READ_FROM_DISK);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pages_in_memory("copy"), row.pagesStay);
    EXPECT_EQ(read_all(file), expected);
    close_file(file);
  }
}

// Out of descriptors, a file is not found, and not opened, without being
// missing: the caller learns that it could not look.
TEST(PosixOpen, WantOfDescriptorsIsNoMissingFile) {
  ScratchDir scratch;
  write_file("top/Sub/f", "x");
  const FolderHandle sub = subfolder(top_folder("top\\"), FolderName{"sub", MATCH_IGNORING_CASE});
  std::vector<int> taken;
  const auto take_every_descriptor = [&taken] {
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
  };
  const auto give_back = [&taken] {
    for (const int fd : taken) close(fd);
    taken.clear();
  };
  FindEntry entry = {};
  take_every_descriptor();
  EXPECT_FALSE(find_in(sub, "f", MATCH_IGNORING_CASE, entry));
  EXPECT_TRUE(lacked_descriptors());
  give_back();
  ASSERT_TRUE(find_in(sub, "f", MATCH_IGNORING_CASE, entry));
  EXPECT_FALSE(find_in(sub, "g", MATCH_IGNORING_CASE, entry));
  EXPECT_FALSE(lacked_descriptors());

  ASSERT_TRUE(find_in(sub, "f", MATCH_IGNORING_CASE, entry));
  take_every_descriptor();
  EXPECT_EQ(open_for_reading(entry, READ_AS_HELD), nullptr);
  EXPECT_TRUE(lacked_descriptors());
  give_back();
  OpenedFile* file = open_for_reading(entry, READ_AS_HELD);
  ASSERT_NE(file, nullptr);
  EXPECT_FALSE(lacked_descriptors());
  EXPECT_EQ(read_all(file), "x");
  close_file(file);
}

}  // namespace
