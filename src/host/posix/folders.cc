#include "host/posix/folders.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "host/posix/path.h"
#include "host/posix/resolve.h"

struct FolderNode {
  FolderHandle parent;  // none for a top folder
  std::string typed;    // a top folder: the directory as typed
  FolderName name;      // a subfolder: its stored name, and its match
  bool literal;         // names below are read only as they stand
  int fd;               // open for search, or -1
  bool missing;         // not there when it was looked up
  unsigned pins;        // searches reading through fd
  // The open subfolders, most recently used first.
  FolderNode* newer;
  FolderNode* older;
};

namespace {

FolderNode* newest = nullptr;
FolderNode* oldest = nullptr;
size_t openSubfolders = 0;

// Subfolders kept open at most: a quarter of the descriptor limit, which
// leaves room for the files a batch opens; at least enough for a batch's
// folders to share a few.
size_t open_at_most() {
  const size_t quarter = descriptor_limit() / 4;
  return quarter < 8 ? 8 : quarter > 256 ? 256 : quarter;
}

void unlink_open(FolderNode* node) {
  (node->newer ? node->newer->older : newest) = node->older;
  (node->older ? node->older->newer : oldest) = node->newer;
  node->newer = node->older = nullptr;
}

void link_newest(FolderNode* node) {
  node->older = newest;
  node->newer = nullptr;
  (newest ? newest->newer : oldest) = node;
  newest = node;
}

void close_folder(FolderNode* node) {
  close(node->fd);
  node->fd = -1;
  unlink_open(node);
  --openSubfolders;
}

// Closes the least recently used subfolders beyond the bound, or all that
// can be closed (`all`); those that searches read through stay open.
void close_oldest(bool all) {
  FolderNode* node = oldest;
  while (node && (all || openSubfolders > open_at_most())) {
    FolderNode* newer = node->newer;
    if (node->pins == 0 && node != newest) close_folder(node);
    node = newer;
  }
}

// Opens a top folder by its typed path.
void open_top(FolderNode* node) {
  HostPath path;
  Resolved found;
  if (!split_host_path(node->typed.empty() ? "." : node->typed, path)) {
    node->missing = true;
    return;
  }
  path.directoryOnly = true;
  if (!resolve(path, found)) {
    node->missing = true;
    return;
  }
  node->fd = open_real(found.real, WALK_FLAGS);
  if (node->fd < 0 && out_of_descriptors()) {
    close_oldest(true);
    node->fd = open_real(found.real, WALK_FLAGS);
  }
  if (node->fd < 0 && !out_of_descriptors()) node->missing = true;
}

// Opens a subfolder in its parent, open as `parentFd`, by its match.
void open_below(FolderNode* node, int parentFd) {
  std::string stored;
  struct stat st;
  // Finding it may read the parent's listing, which takes a descriptor too.
  errno = 0;
  bool found = find_at(parentFd, node->name.name, node->name.match, node->literal, WANT_DIRECTORY, stored, st);
  if (!found && out_of_descriptors()) {
    close_oldest(true);
    errno = 0;
    found = find_at(parentFd, node->name.name, node->name.match, node->literal, WANT_DIRECTORY, stored, st);
  }
  if (!found) {
    // Not there; or not looked for, for want of descriptors, and tried
    // again when next used.
    if (!out_of_descriptors()) node->missing = true;
    return;
  }
  int fd = openat(parentFd, stored.c_str(), WALK_FLAGS);
  if (fd < 0 && out_of_descriptors()) {
    close_oldest(true);
    fd = openat(parentFd, stored.c_str(), WALK_FLAGS);
  }
  if (fd < 0) {
    if (!out_of_descriptors()) node->missing = true;
    return;
  }
  node->fd = fd;
  link_newest(node);
  ++openSubfolders;
}

// Frees a folder no handle holds. Its parent, should this have been the
// last hold on it, is freed in the same loop, not by a call in a call: a
// chain thousands of folders deep is freed with a flat stack.
void forget_folder(FolderNode* node) {
  // Never destroyed: handles held by other statics are let go at exit.
  static std::vector<FolderNode*>& pending = *new std::vector<FolderNode*>;
  static bool freeing = false;
  pending.push_back(node);
  if (freeing) return;
  freeing = true;
  while (!pending.empty()) {
    FolderNode* next = pending.back();
    pending.pop_back();
    if (next->fd >= 0) {
      if (next->parent) {
        close_folder(next);
      } else {
        close(next->fd);
      }
    }
    delete next;  // lets go of its parent, which may come back to this loop
  }
  freeing = false;
}

FolderHandle make_folder(FolderNode* node) { return FolderHandle(node, forget_folder); }

}  // namespace

bool out_of_descriptors() { return errno == EMFILE || errno == ENFILE; }

size_t descriptor_limit() {
  static const size_t limit = [] {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return size_t(1024);
    return static_cast<size_t>(limit.rlim_cur);
  }();
  return limit;
}

FolderHandle top_folder(const std::string& dir) {
  const bool literal = dir.compare(0, 4, "\\\\?\\") == 0;
  return make_folder(
      new FolderNode{nullptr, dir, FolderName{"", MATCH_IGNORING_CASE}, literal, -1, false, 0, nullptr, nullptr});
}

FolderHandle subfolder(const FolderHandle& parent, const FolderName& name) {
  return make_folder(
      new FolderNode{parent, std::string(), name, parent->literal, -1, false, 0, nullptr, nullptr});
}

int folder_fd(FolderNode* node) {
  if (node->fd >= 0) {
    if (node->parent && node != newest) {
      unlink_open(node);
      link_newest(node);
    }
    return node->fd;
  }
  // The folders from the nearest one that is open (or the top) down to
  // this one, each opened in its parent in turn.
  std::vector<FolderNode*> chain;
  FolderNode* at = node;
  while (at->fd < 0 && !at->missing && at->parent) {
    chain.push_back(at);
    at = at->parent.get();
  }
  if (at->fd < 0 && !at->missing) open_top(at);
  int fd = at->fd;
  bool aboveMissing = at->missing;
  for (size_t i = chain.size(); i-- > 0;) {
    FolderNode* below = chain[i];
    if (fd < 0) {
      // Below a folder that is not there, none is; one that could not be
      // opened now is tried again when next used.
      below->missing = aboveMissing;
      continue;
    }
    open_below(below, fd);
    fd = below->fd;
    aboveMissing = below->missing;
    // At the bound, a folder opened on the way serves no more: the
    // folders that the run uses stay open, not a long way down to one.
    FolderNode* above = i + 1 < chain.size() ? chain[i + 1] : nullptr;
    if (above && above->fd >= 0 && above->pins == 0 && openSubfolders > open_at_most()) close_folder(above);
  }
  close_oldest(false);
  return node->fd;
}

void release_folders() { close_oldest(true); }

namespace {
bool lacked = false;
}  // namespace

void note_lack(bool lack) { lacked = lack; }

bool lacked_descriptors() { return lacked; }

bool folder_missing(const FolderNode* node) { return node->missing; }

bool folder_literal(const FolderNode* node) { return node->literal; }

void pin_folder(FolderNode* node) { ++node->pins; }

void unpin_folder(FolderNode* node) { --node->pins; }

bool folder_found(const FolderHandle& folder) { return folder_fd(folder.get()) >= 0; }

bool same_folder(const FolderHandle& a, const FolderHandle& b) {
  struct stat first;
  struct stat second;
  const int fdA = folder_fd(a.get());
  if (fdA < 0 || fstat(fdA, &first) != 0) return false;
  const int fdB = folder_fd(b.get());
  return fdB >= 0 && fstat(fdB, &second) == 0 && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
