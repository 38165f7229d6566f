// The comparison run: the walk over the source files in batches, the
// comparison of each source file with its copy, and of two files' bytes.
#pragma once

#include <cstddef>
#include <string>

#include "host/host.h"

// The result of comparing one pair.
enum Outcome : unsigned {
  OUTCOME_SAME = 0,             // same size and bytes (and time, with -t)
  OUTCOME_CONTENT_DIFF = 1,     // same size, the bytes differ
  OUTCOME_SIZE_DIFF = 2,        // the sizes differ
  OUTCOME_TIME_DIFF = 252,      // same size and bytes, the write times differ
  OUTCOME_SOURCE_MISSING = 253, // the source was not found again or not opened
  OUTCOME_DEST_MISSING = 254,   // the destination was not found or not opened
  OUTCOME_READ_ERROR = 260,     // a read failed or fell short; ends the run
};

// Bytes read from each file per step; also each comparison buffer's size.
const size_t COMPARE_BUFFER_SIZE = 65024;

// Source names held at a time before they are compared.
const unsigned BATCH_SIZE = 50;

// Allocates the run's two comparison buffers, once; on failure says
// "insufficient memory" and ends with STATUS_FATAL.
void allocate_compare_buffers();

// Compares every plain file that the source file item selects with its
// copy, in the order the search gives them. Ends the process itself when
// there is no source entry at all (STATUS_NO_FILES), on a fatal error, and
// at display level 0 on the first difference.
void compare_all();

// The two folders whose files are collected from now on: the source's and
// its copy's. compare_all sets them from the two file items; a walk sets
// them folder by folder, and a batch may then hold the files of several
// folders, each compared in its own.
void set_compared_folders(const Folder& source, const Folder& dest);

// A folder as the report prints it: its directory, then each stored name
// below it and a `\`, lowered (ASCII).
std::string printed_folder(const Folder& folder);

// Collects the source file `name` of the compared folders, to be compared
// with the batch it falls in.
void compare_later(const std::string& name);

// Compares and frees the names collected so far, in the order collected.
void flush_batch();

// Compares the source file `name` (a bare name, as the search stored it)
// with its copy, records a difference in the settings and reports the pair.
// Both files are looked up in the compared folders by the names as stored;
// the report prints the paths in lower case. A read failure ends the run,
// unless the settings say to go on, which then records it.
void compare_one(const std::string& name);

// Compares the bytes of the two files that the lookups `source` and `dest`
// found with equal sizes. Gives OUTCOME_SAME, OUTCOME_CONTENT_DIFF,
// OUTCOME_SOURCE_MISSING or OUTCOME_DEST_MISSING when a file cannot be
// opened, or OUTCOME_READ_ERROR. The buffers must have been allocated.
Outcome compare_contents(const FindEntry& source, const FindEntry& dest);
