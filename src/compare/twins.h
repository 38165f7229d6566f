// Reading a search's entries with their twins: two or more names in one
// folder that are equal ignoring case (`Photo.jpg` and `photo.jpg`, which a
// case-sensitive file system holds side by side). Each twin pairs only with
// a copy of exactly its name (MATCH_EXACTLY), so that two files never pass
// on one copy; every other name keeps the lookup that ignores case.
//
// A listing gives names in its folder's order, in which twins stand next to
// each other: the reader holds back the entries of one name until it has
// read the first entry of another, so telling twins costs no system call.
// Files and folders count as twins; an entry that is neither
// (ATTRIBUTE_OTHER) is no twin, and makes none.
#pragma once

#include <cstddef>
#include <vector>

#include "host/host.h"

struct TwinReader {
  FindSearch* search;
  std::vector<FindEntry> run;  // entries of one name ignoring case, read ahead
  size_t runSize;
  size_t next;                 // the next entry of `run` to give
  bool twins;                  // `run` holds two or more files or folders
  FindEntry ahead;             // the entry after `run`, read already
  bool hasAhead;
};

// Starts reading `search`, whose first entry is `first`; nullptr for a
// search that gave none.
void start_reading(TwinReader& reader, FindSearch* search, const FindEntry& first);

// The next entry into `entry`, and how its name must be matched; false when
// there is none. The search itself is ended by the caller.
bool read_entry(TwinReader& reader, FindEntry& entry, NameMatch& match);
