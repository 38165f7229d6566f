#include "compare/compare.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "compare/report.h"
#include "filespec/filespec.h"
#include "host/ascii.h"
#include "host/host.h"
#include "main/settings.h"

namespace {

// The run's two comparison buffers: source blocks, destination blocks.
unsigned char* sourceBuffer = nullptr;
unsigned char* destBuffer = nullptr;

// The batch: names collected from the source search, not yet compared.
std::string batch[BATCH_SIZE];
unsigned batchUsed = 0;

[[noreturn]] void insufficient_memory() {
  write_text(stderr, "kestro: insufficient memory\n");
  exit_run(STATUS_FATAL);
}

void collect_name(const std::string& name) {
  if (batchUsed == BATCH_SIZE) flush_batch();
  try {
    batch[batchUsed] = name;
  } catch (const std::bad_alloc&) {
    insufficient_memory();
  }
  ++batchUsed;
}

// Compares two open files block by block, stopping at the first block that
// differs. A block shorter than the buffer ends both files.
Outcome compare_files(OpenedFile* source, OpenedFile* dest) {
  for (;;) {
    size_t sourceCount = 0;
    size_t destCount = 0;
    const bool sourceRead = read_block(source, sourceBuffer, COMPARE_BUFFER_SIZE, sourceCount);
    const bool destRead = read_block(dest, destBuffer, COMPARE_BUFFER_SIZE, destCount);
    if (!sourceRead || !destRead || sourceCount != destCount) return OUTCOME_READ_ERROR;
    if (memcmp(sourceBuffer, destBuffer, sourceCount) != 0) return OUTCOME_CONTENT_DIFF;
    if (sourceCount < COMPARE_BUFFER_SIZE) return OUTCOME_SAME;
  }
}

// The outcome of a pair whose both entries were found.
Outcome compare_found(const std::string& sourcePath, const FindEntry& source,
                      const std::string& destPath, const FindEntry& dest) {
  if (dest.size != source.size) return OUTCOME_SIZE_DIFF;
  const Outcome outcome = compare_contents(sourcePath, destPath);
  if (outcome == OUTCOME_SAME && settings.checkTimestamp && dest.writeTime != source.writeTime) {
    return OUTCOME_TIME_DIFF;
  }
  return outcome;
}

// The paths of the pair for the lower-case source name `name`.
void pair_paths(const std::string& name, std::string& sourcePath, std::string& destPath) {
  sourcePath.assign(sourceSpec.dir).append(name);
  destPath.assign(destSpec.dir).append(destination_name(name));
}

// Files probed before a batch is taken to be in memory.
const unsigned PROBES = 3;

// Whether the batch's files would have to come from the disk, judged by its
// first files.
bool batch_would_wait() {
  std::string paths[2];
  unsigned probed = 0;
  for (unsigned i = 0; i < batchUsed; ++i) {
    pair_paths(to_lower_ascii(batch[i]), paths[0], paths[1]);
    for (const std::string& path : paths) {
      switch (reading_would_wait(path)) {
        case READ_WAITS:
          return true;
        case READ_READY:
          return false;
        case READ_UNKNOWN:
          break;
      }
      if (++probed == PROBES) return false;
    }
  }
  return false;
}

// When the batch's files must come from the disk, tells the host which ones
// it will read, in the order it reads them, so that the reads overlap.
void advise_batch() {
  if (!batch_would_wait()) return;
  std::vector<std::string> paths;
  paths.reserve(2 * batchUsed);
  for (unsigned i = 0; i < batchUsed; ++i) {
    std::string sourcePath;
    std::string destPath;
    pair_paths(to_lower_ascii(batch[i]), sourcePath, destPath);
    paths.push_back(std::move(sourcePath));
    paths.push_back(std::move(destPath));
  }
  advise_reading(paths);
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

void compare_all() {
  allocate_compare_buffers();
  const std::string pattern = source_search_pattern();
  FindEntry entry;
  FindSearch* search = find_first(pattern, entry);
  if (!search) {
    write_text(stderr, "kestro: no files found for \"" + pattern + "\"\n");
    exit_run(STATUS_NO_FILES);
  }
  batchUsed = 0;
  do {
    if (!(entry.attributes & ATTRIBUTE_DIRECTORY)) collect_name(entry.name);
  } while (find_next(search, entry));
  find_close(search);
  if (batchUsed > 0) flush_batch();
}

void flush_batch() {
  advise_batch();
  for (unsigned i = 0; i < batchUsed; ++i) {
    compare_one(batch[i]);
    std::string().swap(batch[i]);
  }
  batchUsed = 0;
}

void compare_one(std::string& name) {
  for (char& c : name) c = ascii_lower(c);
  // Kept from pair to pair, so that building the paths allocates nothing.
  static std::string sourcePath;
  static std::string destPath;
  pair_paths(name, sourcePath, destPath);
  report_start(sourcePath, destPath);

  FindEntry source;
  FindEntry dest;
  Outcome outcome;
  if (!find_file(sourcePath, source)) {
    outcome = OUTCOME_SOURCE_MISSING;
  } else if (!find_file(destPath, dest)) {
    outcome = OUTCOME_DEST_MISSING;
  } else {
    outcome = compare_found(sourcePath, source, destPath, dest);
  }

  if (outcome == OUTCOME_READ_ERROR) report_read_error(sourcePath, destPath);
  if (outcome != OUTCOME_SAME) {
    if (settings.displayLevel == 0) exit_run(STATUS_DIFFERENCE);
    settings.anyDifference = 1;
  }
  report_outcome(outcome, sourcePath, destPath);
}

Outcome compare_contents(const std::string& sourcePath, const std::string& destPath) {
  OpenedFile* source = open_for_reading(sourcePath);
  if (!source) return OUTCOME_SOURCE_MISSING;
  OpenedFile* dest = open_for_reading(destPath);
  if (!dest) {
    close_file(source);
    return OUTCOME_DEST_MISSING;
  }
  const Outcome outcome = compare_files(source, dest);
  close_file(source);
  close_file(dest);
  return outcome;
}
