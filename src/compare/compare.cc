#include "compare/compare.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "compare/progress.h"
#include "compare/report.h"
#include "compare/twins.h"
#include "filespec/filespec.h"
#include "host/ascii.h"
#include "host/host.h"
#include "main/settings.h"
#include "print/print.h"

namespace {

// The run's two comparison buffers: source blocks, destination blocks.
unsigned char* sourceBuffer = nullptr;
unsigned char* destBuffer = nullptr;

// A source folder and its copy, with their paths as printed.
struct FolderPair {
  Folder source;
  Folder dest;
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

// `printedDir` followed by `name` in lower case (ASCII), into `path`.
void lower_path(const std::string& printedDir, const std::string& name, std::string& path) {
  path.assign(printedDir);
  for (const char c : name) path += ascii_lower(c);
}

[[noreturn]] void insufficient_memory() {
  print_error(std::string(programName) + ": insufficient memory\n");
  exit_run(STATUS_FATAL);
}

// Bytes read from both files of the pair under comparison.
uint64_t pairBytes = 0;

// Compares two open files block by block, stopping at the first block that
// differs. A block shorter than the buffer ends both files.
Outcome compare_files(OpenedFile* source, OpenedFile* dest) {
  for (;;) {
    size_t sourceCount = 0;
    size_t destCount = 0;
    const bool sourceRead = read_block(source, sourceBuffer, COMPARE_BUFFER_SIZE, sourceCount);
    const bool destRead = read_block(dest, destBuffer, COMPARE_BUFFER_SIZE, destCount);
    pairBytes += sourceCount + destCount;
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

// Files whose answer decides whether a batch must come from the disk: the
// majority of them. One file alone may answer that it would wait while it
// is in memory (a page marked for read-ahead does), and advice for a batch
// in memory costs as much again as its comparison.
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

// Looks up the source file `name` and its copy, as the comparison will; the
// entries found that are files with bytes to read go to `found`, so that only
// what a lookup found to be a regular file is ever opened.
void look_up_pair(const FolderPair& folders, const std::string& name, NameMatch match,
                  std::vector<FindEntry>& found) {
  FindEntry entry;
  if (find_in(folders.source, name, match, entry) && worth_reading_ahead(entry)) found.push_back(entry);
  if (find_in(folders.dest, destination_name(name), match, entry) && worth_reading_ahead(entry)) {
    found.push_back(std::move(entry));
  }
}

// Whether the batch's files would have to come from the disk, judged by the
// first files that can tell.
bool batch_would_wait() {
  std::vector<FindEntry> files;
  unsigned waiting = 0;
  unsigned ready = 0;
  unsigned tried = 0;
  for (unsigned i = 0; i < batchUsed && tried < PROBES_TRIED; ++i) {
    files.clear();
    look_up_pair(batchFolders[batchFolder[i]], batch[i], batchMatch[i], files);
    for (const FindEntry& file : files) {
      switch (reading_would_wait(file)) {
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
  }
  return waiting > ready;
}

// When the batch's files must come from the disk, tells the host which ones
// it will read, in the order it reads them, so that the reads overlap.
void advise_batch() {
  if (!batch_would_wait()) return;
  std::vector<FindEntry> files;
  files.reserve(2 * batchUsed);
  for (unsigned i = 0; i < batchUsed; ++i) look_up_pair(batchFolders[batchFolder[i]], batch[i], batchMatch[i], files);
  advise_reading(files);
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
  // the paths in lower case.
  lower_path(folders.sourcePrinted, name, sourcePath);
  lower_path(folders.destPrinted, destName, destPath);
  report_start(sourcePath, destPath);

  pairBytes = 0;
  Outcome outcome;
  if (!find_in(folders.source, name, match, source)) {
    outcome = OUTCOME_SOURCE_MISSING;
  } else if (!find_in(folders.dest, destName, match, dest)) {
    outcome = OUTCOME_DEST_MISSING;
  } else {
    outcome = compare_found(source, dest);
  }

  if (outcome == OUTCOME_READ_ERROR) {
    report_read_error(sourcePath, destPath);
    settings.anyFailure = 1;
    progress_pair(outcome, pairBytes);
    return;
  }
  const OutcomeRow* row = outcome_row(outcome);
  if (row && row->unchecked && settings.goOnAfterFailure) {
    // kestro-tree did not check this file: something could not be checked.
    settings.anyFailure = 1;
  } else if (outcome != OUTCOME_SAME) {
    if (settings.displayLevel == 0) exit_run(run_status() == STATUS_FATAL ? STATUS_FATAL : STATUS_DIFFERENCE);
    settings.anyDifference = 1;
  }
  report_outcome(outcome, sourcePath, destPath);
  progress_pair(outcome, pairBytes);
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

std::string printed_folder(const Folder& folder) {
  std::string printed = to_lower_ascii(folder.dir);
  for (const FolderName& below : folder.below) printed += to_lower_ascii(below.name) + "\\";
  return printed;
}

void set_compared_folders(const Folder& source, const Folder& dest) {
  try {
    collecting = FolderPair{source, dest, printed_folder(source), printed_folder(dest)};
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
  set_compared_folders(Folder{sourceSpec.dir, {}}, Folder{destSpec.dir, {}});
  const std::string pattern = source_search_pattern();
  FindEntry entry;
  // A pattern whose last component is empty (`\\?\c:\work\.` reads no `.`)
  // selects no file: the host would give the folder itself, and a source of
  // only folders would pass as complete.
  const bool selects = !pattern.empty() && pattern.back() != '\\' && pattern.back() != '/';
  FindSearch* search = selects ? find_first(pattern, entry) : nullptr;
  if (!search) {
    print_error(std::string(programName) + ": no files found for \"" + to_lower_ascii(pattern) + "\"\n");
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
  advise_batch();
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
  OpenedFile* sourceFile = open_for_reading(source);
  if (!sourceFile) return OUTCOME_SOURCE_MISSING;
  OpenedFile* destFile = open_for_reading(dest);
  if (!destFile) {
    close_file(sourceFile);
    return OUTCOME_DEST_MISSING;
  }
  // A file compared with itself, through a link or a hard link, holds the
  // same bytes whatever happened to its copy: there is none.
  const Outcome outcome = same_file(sourceFile, destFile) ? OUTCOME_SAME_FILE : compare_files(sourceFile, destFile);
  close_file(sourceFile);
  close_file(destFile);
  return outcome;
}
