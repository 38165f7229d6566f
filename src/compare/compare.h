// The comparison run: the walk over the source files in batches, the
// comparison of each source file with its copy, and of two files' bytes.
#pragma once

#include <cstddef>
#include <string>

#include "compare/outcome.h"
#include "host/host.h"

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

// The two folders whose files are collected from now on, the source's and
// its copy's, each with its path as the report prints it (empty, or ending
// in `\` or a drive prefix). compare_all sets them from the two file items;
// a walk sets them folder by folder, and a batch may then hold the files
// of several folders, each compared in its own.
void set_compared_folders(const FolderHandle& source, const std::string& sourcePrinted, const FolderHandle& dest,
                          const std::string& destPrinted);

// Collects the source file `name` of the compared folders, to be compared
// with the batch it falls in; its copy is looked up by `match`, as the
// source file itself is (host/host.h).
void compare_later(const std::string& name, NameMatch match);

// Compares and frees the names collected so far, in the order collected.
// The batch is readied first (host/host.h's prepare_reading): every copy is
// read from its disk, and the files are read ahead where they would have to
// come from the disk.
void flush_batch();

// Compares the source file `name` (a bare name, as the search stored it)
// with its copy, records a difference in the run's results and reports the
// pair. Both files are looked up in the compared folders by the names as
// stored, ignoring case; the report prints the paths in the program's path
// style. A read failure ends the run, unless the settings say to go on,
// which then records it.
void compare_one(const std::string& name);

// Compares the bytes of the two files that the lookups `source` and `dest`
// found with equal sizes. Gives OUTCOME_SAME, OUTCOME_CONTENT_DIFF,
// OUTCOME_SAME_FILE when both are one file, OUTCOME_SOURCE_MISSING or
// OUTCOME_DEST_MISSING when a file cannot be opened, or OUTCOME_READ_ERROR
// (a read failed, or a file could not be opened for want of descriptors).
// The buffers must have been allocated.
Outcome compare_contents(const FindEntry& source, const FindEntry& dest);
