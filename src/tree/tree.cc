#include "tree/tree.h"

#include <cstdio>
#include <vector>

#include "compare/compare.h"
#include "compare/progress.h"
#include "filespec/filespec.h"
#include "host/ascii.h"
#include "host/host.h"
#include "main/settings.h"

namespace {

// The walk's own state, process-wide as the comparison's is.
Folder sourceTop;
Folder destTop;
std::string pattern;  // selects the files of every folder
bool anyFile = false;

// Writes a message where the walk met its cause: after the pairs collected
// before it, also where both streams go to one file.
void say(const std::string& text) {
  flush_batch();
  fflush(stdout);
  progress_pause();
  write_text(stderr, std::string(programName) + ": " + text + "\n");
}

// A folder's path as messages name it: as printed, without the last `\`.
std::string named(const Folder& folder) {
  std::string path = printed_folder(folder);
  if (!folder.below.empty()) path.pop_back();
  return path;
}

[[noreturn]] void no_files() {
  say("no files found for \"" + to_lower_ascii(source_search_pattern()) + "\"");
  exit_run(STATUS_NO_FILES);
}

// Compares the files of `source` with their copies in `dest`, then walks
// each subfolder in listing order.
void walk(Folder& source, Folder& dest) {
  FindSearch* search = nullptr;
  FindEntry entry;
  if (!list_folder(source, pattern, search, entry)) {
    if (source.below.empty()) no_files();  // the top folder, read as kestro reads it
    say("cannot list \"" + named(source) + "\"");
    settings.anyFailure = 1;
    return;
  }
  set_compared_folders(source, dest);
  ++progress.folders;
  std::vector<std::string> subfolders;
  if (search) {
    do {
      if (!(entry.attributes & ATTRIBUTE_DIRECTORY)) {
        anyFile = true;
        compare_later(entry.name);
      } else if (entry.attributes & ATTRIBUTE_LINK) {
        say("not walking the link \"" + printed_folder(source) + to_lower_ascii(entry.name) + "\"");
        ++progress.links;
      } else {
        subfolders.push_back(entry.name);
      }
    } while (find_next(search, entry));
    find_close(search);
  }
  // The folder's files stay in the batch with those of the folders walked
  // next, until it is full: small folders then share the advice.
  for (const std::string& name : subfolders) {
    source.below.push_back(name);
    dest.below.push_back(name);
    walk(source, dest);
    source.below.pop_back();
    dest.below.pop_back();
  }
}

}  // namespace

bool prepare_tree(const std::string& sourceText, const std::string& destText) {
  prepare_file_specs(sourceText, destText);
  if (!names_pattern(sourceText) && !is_directory(sourceText)) return false;
  const std::string search = source_search_pattern();
  pattern = search.substr(sourceSpec.dir.size());
  sourceTop = Folder{sourceSpec.dir, {}};
  // The destination is the copy's top folder, whether or not it exists,
  // unless its last component makes it a renaming pattern.
  if (!names_pattern(destText)) {
    destSpec = FileSpec{as_folder(destText), "*", "*"};
  }
  destTop = Folder{destSpec.dir, {}};
  return true;
}

void compare_tree() {
  allocate_compare_buffers();
  settings.goOnAfterFailure = 1;
  start_progress();
  Folder source = sourceTop;
  Folder dest = destTop;
  walk(source, dest);
  flush_batch();
  if (!anyFile && !settings.anyFailure) no_files();
  end_progress();
}
