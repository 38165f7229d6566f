#include "tree/tree.h"

#include <cstdio>
#include <vector>

#include "cmdline/cmdline.h"
#include "compare/compare.h"
#include "compare/progress.h"
#include "compare/twins.h"
#include "filespec/filespec.h"
#include "host/ascii.h"
#include "host/host.h"
#include "main/settings.h"
#include "print/print.h"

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
  print_error(std::string(programName) + ": " + text + "\n");
}

// A folder's path as messages name it: as printed, without a last `\`
// that ends no root; the current folder as `.`.
std::string named(const Folder& folder) {
  std::string path = printed_folder(folder);
  if (path.size() > 1 && path.back() == '\\' && path[path.size() - 2] != ':') path.pop_back();
  return path.empty() ? "." : path;
}

[[noreturn]] void no_files() {
  say("no files found for \"" + to_lower_ascii(source_search_pattern()) + "\"");
  exit_run(STATUS_NO_FILES);
}

// The top folder as a path that a search finds.
std::string top_folder_path(const Folder& top) { return top.dir.empty() ? "." : top.dir; }

// Compares the files of `source` with their copies in `dest`, then walks
// each subfolder in listing order. A file or subfolder with a twin in its
// folder pairs only with a copy of exactly its name (compare/twins.h).
void walk(Folder& source, Folder& dest) {
  FindSearch* search = nullptr;
  FindEntry entry;
  if (!list_folder(source, pattern, search, entry)) {
    // A top folder that is not there selects no file, as in kestro; one
    // that is there but cannot be listed was not checked.
    if (source.below.empty() && !is_directory(top_folder_path(source))) no_files();
    say("cannot list \"" + named(source) + "\"");
    settings.anyFailure = 1;
    return;
  }
  set_compared_folders(source, dest);
  ++progress.folders;
  std::vector<FolderName> subfolders;
  if (search) {
    TwinReader reader;
    start_reading(reader, search, entry);
    NameMatch match;
    while (read_entry(reader, entry, match)) {
      if (entry.attributes & ATTRIBUTE_OTHER) {
        // No bytes to copy: named, and left out of the status.
        say("not a file or folder: \"" + printed_folder(source) + to_lower_ascii(entry.name) + "\"");
        ++progress.others;
      } else if (!(entry.attributes & ATTRIBUTE_DIRECTORY)) {
        anyFile = true;
        compare_later(entry.name, match);
      } else if (entry.attributes & ATTRIBUTE_LINK) {
        say("not walking the link \"" + printed_folder(source) + to_lower_ascii(entry.name) + "\"");
        ++progress.links;
      } else {
        subfolders.push_back(FolderName{entry.name, match});
      }
    }
    find_close(search);
  }
  // The folder's files stay in the batch with those of the folders walked
  // next, until it is full: small folders then share the advice.
  for (const FolderName& name : subfolders) {
    source.below.push_back(name);
    dest.below.push_back(name);
    walk(source, dest);
    source.below.pop_back();
    dest.below.pop_back();
  }
}

// Ends the run when the copy's top folder is the source's top folder itself
// (the same path, or a link to it): every pair would be one file.
void refuse_the_source_as_its_copy() {
  FindEntry source;
  FindEntry dest;
  FindSearch* search = find_first(top_folder_path(sourceTop), source);
  if (!search) return;
  find_close(search);
  search = find_first(top_folder_path(destTop), dest);
  if (!search) return;
  find_close(search);
  if (!(dest.attributes & ATTRIBUTE_DIRECTORY) || !same_entry(source, dest)) return;
  print_error(std::string(programName) + ": the copy's top folder \"" + named(destTop) +
              "\" is the source folder \"" + named(sourceTop) + "\" itself\n");
  exit_run(STATUS_FATAL);
}

}  // namespace

bool prepare_tree(const std::string& sourceText, const std::string& destText) {
  // An empty copy would be the current folder: a tree compared with itself.
  if (destText.empty()) show_usage();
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
  refuse_the_source_as_its_copy();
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
