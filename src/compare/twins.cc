#include "compare/twins.h"

#include <utility>

#include "host/names.h"

namespace {

bool file_or_folder(const FindEntry& entry) { return !(entry.attributes & ATTRIBUTE_OTHER); }

// Reads the next run of entries equal ignoring case. Entries are swapped in
// and out, so that their strings keep their room from run to run.
bool read_run(TwinReader& reader) {
  reader.runSize = 0;
  reader.next = 0;
  if (!reader.hasAhead) return false;
  unsigned counted = 0;
  do {
    if (reader.runSize == reader.run.size()) reader.run.emplace_back();
    FindEntry& slot = reader.run[reader.runSize++];
    std::swap(slot, reader.ahead);
    if (file_or_folder(slot)) ++counted;
    reader.hasAhead = find_next(reader.search, reader.ahead);
  } while (reader.hasAhead && same_folded(reader.run[reader.runSize - 1].name, reader.ahead.name));
  reader.twins = counted >= 2;
  return true;
}

}  // namespace

void start_reading(TwinReader& reader, FindSearch* search, const FindEntry& first) {
  reader.search = search;
  reader.runSize = 0;
  reader.next = 0;
  reader.twins = false;
  reader.hasAhead = search != nullptr;
  if (reader.hasAhead) reader.ahead = first;
}

bool read_entry(TwinReader& reader, FindEntry& entry, NameMatch& match) {
  if (reader.next == reader.runSize && !read_run(reader)) return false;
  std::swap(entry, reader.run[reader.next++]);
  match = reader.twins && file_or_folder(entry) ? MATCH_EXACTLY : MATCH_IGNORING_CASE;
  return true;
}
