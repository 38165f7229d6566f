#include "tree/tree.h"

#include <cstdio>
#include <vector>

#include "cmdline/cmdline.h"
#include "compare/compare.h"
#include "compare/twins.h"
#include "filespec/filespec.h"
#include "host/host.h"
#include "print/print.h"
#include "progress/progress.h"
#include "settings/settings.h"

namespace {

// The walk's own state, process-wide as the comparison's is.
std::string sourceTopDir;
std::string destTopDir;
FolderHandle sourceTop;
FolderHandle destTop;
std::string pattern;  // selects the files of every folder
bool anyFile = false;

// Writes the program's message `text` on standard error.
void message(const std::string& text) { print_error(std::string(program.name) + ": " + text + "\n"); }

// Writes a message where the walk met its cause: after the pairs collected
// before it, also where both streams go to one file.
void say(const std::string& text) {
  flush_batch();
  fflush(stdout);
  message(text);
}

// A folder's path as printed (ending in a separator below the top), as
// messages name it: without a last separator that ends no root; the current
// folder as `.`.
std::string named(std::string printed) {
  const bool separated = !printed.empty() && (printed.back() == '\\' || printed.back() == '/');
  if (printed.size() > 1 && separated && printed[printed.size() - 2] != ':') printed.pop_back();
  return printed.empty() ? "." : printed;
}

// The entry `name` of the folder printed as `folder`, as messages name it.
std::string named_entry(const std::string& folder, const std::string& name) {
  std::string path = folder;
  append_printed(path, name, program.paths);
  return path;
}

[[noreturn]] void no_files() {
  say("no files found for \"" + printed_typed(source_search_pattern(), program.paths) + "\"");
  exit_run(STATUS_NO_FILES);
}

// The top folder as a path that a search finds.
std::string top_folder_path(const std::string& dir) { return dir.empty() ? "." : dir; }

// One folder of the walk and its copy, with the subfolders still to walk.
// Their printed paths are the first `printedSize` bytes of the walk's
// printed paths, which grow and shrink as it goes: memory grows with the
// depth, not with its square.
struct Level {
  FolderHandle source;
  FolderHandle dest;
  size_t sourcePrintedSize;
  size_t destPrintedSize;
  std::vector<FolderName> subfolders;
  size_t next;  // the subfolder to walk next
};

std::string sourcePrinted;
std::string destPrinted;

// Lists the folder of `level`, collects its files into the batch, names
// what it passes over, and keeps its subfolders for the walk. A file or
// subfolder with a twin in its folder pairs only with a copy of exactly its
// name (compare/twins.h).
void list_level(Level& level, bool top) {
  FindSearch* search = nullptr;
  FindEntry entry;
  const std::string sourceHere = sourcePrinted.substr(0, level.sourcePrintedSize);
  if (!list_folder(level.source, pattern, search, entry)) {
    // A top folder that is not there selects no file, as in kestro; one
    // that is there but cannot be listed was not checked.
    if (top && !is_directory(top_folder_path(sourceTopDir))) no_files();
    say("cannot list \"" + named(sourceHere) + "\"");
    results.anyFailure = 1;
    return;
  }
  set_compared_folders(level.source, sourceHere, level.dest, destPrinted.substr(0, level.destPrintedSize));
  ++progress.folders;
  if (!search) return;
  TwinReader reader;
  start_reading(reader, search, entry);
  NameMatch match;
  while (read_entry(reader, entry, match)) {
    if (entry.attributes & ATTRIBUTE_OTHER) {
      // No bytes to copy: named, and left out of the status.
      say("not a file or folder: \"" + named_entry(sourceHere, entry.name) + "\"");
      ++progress.others;
    } else if (!(entry.attributes & ATTRIBUTE_DIRECTORY)) {
      anyFile = true;
      compare_later(entry.name, match);
    } else if (entry.attributes & ATTRIBUTE_LINK) {
      say("not walking the link \"" + named_entry(sourceHere, entry.name) + "\"");
      ++progress.links;
    } else {
      level.subfolders.push_back(FolderName{entry.name, match});
    }
  }
  find_close(search);
}

// Compares every folder of the tree with its copy, depth first, each
// subfolder in listing order. A folder's files stay in the batch with those
// of the folders walked next, until it is full: small folders then share
// the advice. The walk keeps its own stack, so that no depth is too deep.
void walk() {
  sourcePrinted = printed_typed(sourceTopDir, program.paths);
  destPrinted = printed_typed(destTopDir, program.paths);
  std::vector<Level> stack;
  stack.push_back(Level{sourceTop, destTop, sourcePrinted.size(), destPrinted.size(), {}, 0});
  list_level(stack.back(), true);
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.subfolders.size()) {
      stack.pop_back();
      continue;
    }
    const FolderName name = std::move(level.subfolders[level.next++]);
    sourcePrinted.resize(level.sourcePrintedSize);
    destPrinted.resize(level.destPrintedSize);
    append_printed_folder(sourcePrinted, name.name, program.paths);
    append_printed_folder(destPrinted, name.name, program.paths);
    Level below{subfolder(level.source, name), subfolder(level.dest, name), sourcePrinted.size(), destPrinted.size(),
                {}, 0};
    stack.push_back(std::move(below));  // `level` no longer stands
    list_level(stack.back(), false);
  }
}

// Ends the run when the copy's top folder is the source's top folder itself
// (the same path, or a link to it): every pair would be one file.
void refuse_the_source_as_its_copy() {
  if (!same_folder(sourceTop, destTop)) return;
  message("the copy's top folder \"" + named(printed_typed(destTopDir, program.paths)) +
          "\" is the source folder \"" + named(printed_typed(sourceTopDir, program.paths)) + "\" itself");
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
  // The destination is the copy's top folder, whether or not it exists,
  // unless its last component makes it a renaming pattern.
  if (!names_pattern(destText)) {
    destSpec = FileSpec{as_folder(destText), "*", "*"};
  }
  sourceTopDir = sourceSpec.dir;
  destTopDir = destSpec.dir;
  sourceTop = top_folder(sourceTopDir);
  destTop = top_folder(destTopDir);
  refuse_the_source_as_its_copy();
  return true;
}

void compare_tree() {
  allocate_compare_buffers();
  // Where the copy's top folder is not there, every copy is missing: said
  // once, before the lines that name each.
  if (!folder_found(destTop)) {
    message("the copy's top folder \"" + named(printed_typed(destTopDir, program.paths)) + "\" does not exist");
  }
  start_progress();
  walk();
  flush_batch();
  if (!anyFile && !results.anyFailure) no_files();
  end_progress();
}
