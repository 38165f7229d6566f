#include "compare/compare.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "compare/report.h"
#include "compare/twins.h"
#include "filespec/filespec.h"
#include "host/host.h"
#include "print/print.h"
#include "progress/progress.h"
#include "settings/settings.h"

namespace {

// The run's two comparison buffers: source blocks, destination blocks.
unsigned char* sourceBuffer = nullptr;
unsigned char* destBuffer = nullptr;

// A source folder and its copy, with their paths as printed.
struct FolderPair {
  FolderHandle source;
  FolderHandle dest;
  std::string sourcePrinted;
  std::string destPrinted;
};

// The folders whose files are collected from now on.
FolderPair collecting;

// The batch: names collected from the source search, not yet compared, each
// with the folders it was collected in. A walk's small folders share a
// batch, so that the advice keeps the disk busy across them.
std::string batch[BATCH_SIZE];
NameMatch batchMatch[BATCH_SIZE];
size_t batchFolder[BATCH_SIZE];  // index in batchFolders
unsigned batchUsed = 0;
std::vector<FolderPair> batchFolders;  // those of the names in the batch
bool collectingInBatch = false;        // batchFolders.back() is `collecting`

[[noreturn]] void insufficient_memory() {
  print_error(std::string(program.name) + ": insufficient memory\n");
  exit_run(STATUS_FATAL);
}

// Compares two open files block by block, stopping at the first block that
// differs. A block shorter than the buffer ends both files.
Outcome compare_files(OpenedFile* source, OpenedFile* dest) {
  for (;;) {
    size_t sourceCount = 0;
    size_t destCount = 0;
    const bool sourceRead = read_block(source, sourceBuffer, COMPARE_BUFFER_SIZE, sourceCount);
    const bool destRead = read_block(dest, destBuffer, COMPARE_BUFFER_SIZE, destCount);
    progress_bytes(sourceCount + destCount);
    if (!sourceRead || !destRead || sourceCount != destCount) return OUTCOME_READ_ERROR;
    if (memcmp(sourceBuffer, destBuffer, sourceCount) != 0) return OUTCOME_CONTENT_DIFF;
    if (sourceCount < COMPARE_BUFFER_SIZE) return OUTCOME_SAME;
  }
}

// The outcome of a pair whose both entries were found.
Outcome compare_found(const FindEntry& source, const FindEntry& dest) {
  if (dest.size != source.size) return OUTCOME_SIZE_DIFF;
  const Outcome outcome = compare_contents(source, dest);
  if (outcome == OUTCOME_SAME && settings.checkTimestamp && dest.writeTime != source.writeTime) {
    return OUTCOME_TIME_DIFF;
  }
  return outcome;
}

// Source files whose answer decides whether a batch's sources must come
// from the disk: the majority of them. One file alone may answer that it
// would wait while it is in memory (a page marked for read-ahead does), and
// advice for sources in memory costs as much again as their comparison.
const unsigned PROBES = 3;

// Files asked at most, answering or not (empty files, or a host that cannot
// tell): each costs a lookup.
const unsigned PROBES_TRIED = 6;

// Whether the probe and the advice may open what a lookup found: a file with
// bytes to read ahead. One looked up as empty has none, and is left for the
// comparison alone to open, which confirms that it is a regular file still.
bool worth_reading_ahead(const FindEntry& entry) {
  return !(entry.attributes & ATTRIBUTE_DIRECTORY) && entry.size > 0;
}

// Whether the batch's source files would have to come from the disk, judged
// by the first files that can tell, looked up as the comparison will look
// them up, so that only what a lookup found to be a regular file is opened.
bool sources_would_wait() {
  FindEntry entry;
  unsigned waiting = 0;
  unsigned ready = 0;
  unsigned tried = 0;
  for (unsigned i = 0; i < batchUsed && tried < PROBES_TRIED; ++i) {
    const FolderPair& folders = batchFolders[batchFolder[i]];
    if (!find_in(folders.source, batch[i], batchMatch[i], entry) || !worth_reading_ahead(entry)) continue;
    switch (reading_would_wait(entry)) {
      case READ_WAITS:
        ++waiting;
        break;
      case READ_READY:
        ++ready;
        break;
      case READ_UNKNOWN:
        break;
    }
    ++tried;
    if (2 * waiting > PROBES) return true;
    if (2 * ready > PROBES) return false;
  }
  return waiting > ready;
}

// The batch's files as prepare_reading readies them.
std::vector<PlannedRead> reads;

// Readies the batch's files before any is compared: every copy with bytes
// to read, looked up as the comparison will look it up, so that it is read
// from its disk, and read ahead; the sources read ahead where they would
// have to come from the disk. What is found here decides nothing: each pair
// is looked up again when it is compared.
void prepare_batch() {
  if (!READING_PREPARED) return;
  const bool sourcesWait = sources_would_wait();
  reads.clear();
  FindEntry entry;
  for (unsigned i = 0; i < batchUsed; ++i) {
    const FolderPair& folders = batchFolders[batchFolder[i]];
    if (sourcesWait && find_in(folders.source, batch[i], batchMatch[i], entry) && worth_reading_ahead(entry)) {
      reads.push_back(PlannedRead{entry, READ_AS_HELD, true});
    }
    if (find_in(folders.dest, destination_name(batch[i]), batchMatch[i], entry) && worth_reading_ahead(entry)) {
      reads.push_back(PlannedRead{entry, READ_FROM_DISK, true});
    }
  }
  prepare_reading(reads);
}

// Compares the source file `name` of `folders` with its copy: compare_one
// for the folders a name was collected in, and the match of its name.
void compare_pair(const FolderPair& folders, const std::string& name, NameMatch match) {
  // Kept from pair to pair, so that building the names allocates nothing.
  static std::string destName;
  static std::string sourcePath;
  static std::string destPath;
  static FindEntry source;
  static FindEntry dest;
  destName = destination_name(name);
  // The file system gets the names as typed and as stored; the reader gets
  // the paths as the program prints them.
  sourcePath.assign(folders.sourcePrinted);
  append_printed(sourcePath, name, program.paths);
  destPath.assign(folders.destPrinted);
  append_printed(destPath, destName, program.paths);
  report_start(sourcePath, destPath);

  Outcome outcome;
  // A file that could not be looked for is not known to be missing.
  if (!find_in(folders.source, name, match, source)) {
    outcome = lacked_descriptors() ? OUTCOME_READ_ERROR : OUTCOME_SOURCE_MISSING;
  } else if (!find_in(folders.dest, destName, match, dest)) {
    outcome = lacked_descriptors() ? OUTCOME_READ_ERROR : OUTCOME_DEST_MISSING;
  } else {
    outcome = compare_found(source, dest);
  }

  if (outcome == OUTCOME_READ_ERROR) {
    report_read_error(sourcePath, destPath);
    results.anyFailure = 1;
    progress_pair(TALLY_UNREADABLE);
    return;
  }
  const OutcomeRow* row = outcome_row(outcome);
  if (row && row->unchecked && settings.goOnAfterFailure) {
    // kestro-tree did not check this file: something could not be checked.
    results.anyFailure = 1;
  } else if (outcome != OUTCOME_SAME) {
    if (settings.displayLevel == 0) exit_run(run_status() == STATUS_FATAL ? STATUS_FATAL : STATUS_DIFFERENCE);
    results.anyDifference = 1;
  }
  report_outcome(outcome, sourcePath, destPath);
  if (row) progress_pair(row->tally);
}

}  // namespace

void allocate_compare_buffers() {
  if (sourceBuffer) return;
  // Page-aligned, so that the kernel copies each block at full speed.
  const std::align_val_t pageAlignment{4096};
  sourceBuffer = new (pageAlignment, std::nothrow) unsigned char[COMPARE_BUFFER_SIZE];
  destBuffer = new (pageAlignment, std::nothrow) unsigned char[COMPARE_BUFFER_SIZE];
  if (!sourceBuffer || !destBuffer) insufficient_memory();
}

void set_compared_folders(const FolderHandle& source, const std::string& sourcePrinted, const FolderHandle& dest,
                          const std::string& destPrinted) {
  try {
    collecting = FolderPair{source, dest, sourcePrinted, destPrinted};
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  }
  collectingInBatch = false;
  // Shown while a walk looks for files to compare, until they are.
  progress_folder(collecting.sourcePrinted);
}

void compare_later(const std::string& name, NameMatch match) {
  if (batchUsed == BATCH_SIZE) flush_batch();
  try {
    if (!collectingInBatch) batchFolders.push_back(collecting);
    batch[batchUsed] = name;
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  }
  batchMatch[batchUsed] = match;
  collectingInBatch = true;
  batchFolder[batchUsed] = batchFolders.size() - 1;
  ++batchUsed;
}

void compare_all() {
  allocate_compare_buffers();
  set_compared_folders(top_folder(sourceSpec.dir), printed_typed(sourceSpec.dir, program.paths),
                       top_folder(destSpec.dir), printed_typed(destSpec.dir, program.paths));
  const std::string pattern = source_search_pattern();
  FindEntry entry;
  // A pattern whose last component is empty (`\\?\c:\work\.` reads no `.`)
  // selects no file: the host would give the folder itself, and a source of
  // only folders would pass as complete.
  const bool selects = !pattern.empty() && pattern.back() != '\\' && pattern.back() != '/';
  FindSearch* search = selects ? find_first(pattern, entry) : nullptr;
  if (!search) {
    print_error(std::string(program.name) + ": no files found for \"" + printed_typed(pattern, program.paths) +
                "\"\n");
    exit_run(STATUS_NO_FILES);
  }
  batchUsed = 0;
  TwinReader reader;
  start_reading(reader, search, entry);
  NameMatch match;
  while (read_entry(reader, entry, match)) {
    if (!(entry.attributes & ATTRIBUTE_DIRECTORY)) compare_later(entry.name, match);
  }
  find_close(search);
  if (batchUsed > 0) flush_batch();
}

void flush_batch() {
  prepare_batch();
  for (unsigned i = 0; i < batchUsed; ++i) {
    const FolderPair& folders = batchFolders[batchFolder[i]];
    if (i == 0 || batchFolder[i] != batchFolder[i - 1]) progress_folder(folders.sourcePrinted);
    compare_pair(folders, batch[i], batchMatch[i]);
    std::string().swap(batch[i]);
  }
  batchUsed = 0;
  batchFolders.clear();
  collectingInBatch = false;
}

void compare_one(const std::string& name) { compare_pair(collecting, name, MATCH_IGNORING_CASE); }

Outcome compare_contents(const FindEntry& source, const FindEntry& dest) {
  // A file that cannot be opened is missing; one that could not be for want
  // of descriptors is not known to be.
  OpenedFile* sourceFile = open_for_reading(source, READ_AS_HELD);
  if (!sourceFile) return lacked_descriptors() ? OUTCOME_READ_ERROR : OUTCOME_SOURCE_MISSING;
  OpenedFile* destFile = open_for_reading(dest, READ_FROM_DISK);
  if (!destFile) {
    close_file(sourceFile);
    return lacked_descriptors() ? OUTCOME_READ_ERROR : OUTCOME_DEST_MISSING;
  }
  // A file compared with itself, through a link or a hard link, holds the
  // same bytes whatever happened to its copy: there is none.
  const Outcome outcome = same_file(sourceFile, destFile) ? OUTCOME_SAME_FILE : compare_files(sourceFile, destFile);
  close_file(sourceFile);
  close_file(destFile);
  return outcome;
}
