#include "host/posix/resolve.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/posix/listing.h"
#include "host/names.h"
#include "host/wildcard.h"

namespace {

bool eligible(const struct stat& st, Wanted wanted) {
  return (S_ISDIR(st.st_mode) && wanted != WANT_FILE) || (S_ISREG(st.st_mode) && wanted != WANT_DIRECTORY);
}

// Whether an entry of this listed type may be eligible; links and unknown
// types are decided by a stat.
bool may_be_eligible(unsigned char type, Wanted wanted) {
  switch (type) {
    case DT_LNK:
    case DT_UNKNOWN:
      return true;
    case DT_DIR:
      return wanted != WANT_FILE;
    case DT_REG:
      return wanted != WANT_DIRECTORY;
    default:
      return false;
  }
}

// Where the names of one directory are stat'ed: relative to `fd`, each name
// after `prefix`.
struct DirectoryAt {
  int fd;
  std::string prefix;
};

bool stat_eligible(const DirectoryAt& dir, std::string_view name, Wanted wanted, struct stat& st) {
  std::string path = dir.prefix;
  path += name;
  return fstatat(dir.fd, path.c_str(), &st, 0) == 0 && eligible(st, wanted);
}

enum Pick { PICKED, NONE_LISTED, NONE_ELIGIBLE };

// Picks the entry that `component` names in `listing`: the exact name first
// (unless `exactTried`), then the others equal ignoring case, in listing
// order; each confirmed by a stat. `passedOver` tells whether a listed entry
// of that name was passed over for not being eligible now (a dangling link,
// say), which a later lookup could find eligible with the listing unchanged.
Pick pick_listed(const Listing& listing, const DirectoryAt& dir, const std::string& component,
                 Wanted wanted, bool exactTried, std::string& stored, struct stat& st, bool& passedOver) {
  passedOver = false;
  const size_t first = first_with_key(listing, fold_key(component));
  const size_t end = listing.entries.size();
  if (first == end) return NONE_LISTED;
  const auto same_key = [&](size_t i) { return i < end && listing.key(i) == listing.key(first); };
  if (!exactTried) {
    for (size_t i = first; same_key(i); ++i) {
      if (listing.name(i) != component) continue;
      if (may_be_eligible(listing.entries[i].type, wanted) && stat_eligible(dir, component, wanted, st)) {
        stored = component;
        return PICKED;
      }
      break;
    }
  }
  for (size_t i = first; same_key(i); ++i) {
    const std::string_view name = listing.name(i);
    if (name != component && may_be_eligible(listing.entries[i].type, wanted) &&
        stat_eligible(dir, name, wanted, st)) {
      stored.assign(name);
      return PICKED;
    }
    passedOver = true;
  }
  return NONE_ELIGIBLE;
}

// Whether `listing` holds an entry of exactly the name `name`.
bool lists_exactly(const Listing& listing, const std::string& name) {
  const std::string key = fold_key(name);
  for (size_t i = first_with_key(listing, key); i < listing.entries.size() && listing.key(i) == key; ++i) {
    if (listing.name(i) == name) return true;
  }
  return false;
}

// Finds the entry of exactly the name `name` in the directory `dirfd`: one
// the directory's listing shows under that name, not one that a lookup of
// the name gives, since a file system that ignores case gives `Photo.jpg`
// for `photo.jpg`. The listing is one that shows the directory as it is.
bool pick_exactly(int dirfd, const std::string& name, Wanted wanted, struct stat& st) {
  if (fstatat(dirfd, name.c_str(), &st, 0) != 0 || !eligible(st, wanted)) return false;
  const std::shared_ptr<const Listing> listing = listing_of(dirfd);
  return listing && lists_exactly(*listing, name);
}

// Finds `component` in the directory `dirfd`: as spelled, else through the
// directory's listing, which `used` then holds.
bool pick_in(int dirfd, const std::string& component, Wanted wanted, std::string& stored, struct stat& st,
             std::shared_ptr<const Listing>& used, bool& passedOver) {
  used.reset();
  passedOver = false;
  if (fstatat(dirfd, component.c_str(), &st, 0) == 0 && eligible(st, wanted)) {
    stored = component;
    return true;
  }
  if (!may_fold(component)) return false;
  bool current;  // the name as spelled was tried just now
  used = listing_for_lookup(dirfd, current);
  return used &&
         pick_listed(*used, DirectoryAt{dirfd, ""}, component, wanted, true, stored, st, passedOver) == PICKED;
}

// A directory in which a walk chose a component from the listing, because
// the name as spelled was not there: the choice holds while that listing is
// trusted (host/posix/listing.h).
struct FoldedParent {
  std::string real;
  std::shared_ptr<const Listing> listing;
};

// What a walk to a directory found on its way.
struct Walk {
  std::string real;                 // the directory's path with stored names
  std::vector<FoldedParent> folds;  // where a component came from a listing
  // A choice rests on more than the listings in `folds`: a component was
  // found only without its dots, or over a listed entry of its name that
  // was not eligible then.
  bool unvouched = false;
};

// Opens the directory of `path`'s last component, each component as it
// stands first, then as Windows reads it.
int walk_to_parent(const HostPath& path, Walk& walk) {
  walk.real = path.absolute ? "/" : "";
  int fd = open(path.absolute ? "/" : ".", WALK_FLAGS);
  std::string stored;
  std::string windowsName;
  struct stat st;
  std::shared_ptr<const Listing> used;
  bool passedOver = false;
  for (size_t i = 0; i < path.dirs.size(); ++i) {
    const std::string& component = path.dirs[i];
    if (fd < 0) return -1;
    if (path.exactDirs[i]) {
      const bool found = pick_exactly(fd, component, WANT_DIRECTORY, st);
      const int next = found ? openat(fd, component.c_str(), WALK_FLAGS) : -1;
      close(fd);
      fd = next;
      append_component(walk.real, component);
      continue;
    }
    // A typed component holding a wildcard names no directory; a stored
    // name holds what it holds.
    bool found = (i >= path.storedFrom || !has_wildcard(component)) &&
                 pick_in(fd, component, WANT_DIRECTORY, stored, st, used, passedOver);
    if (!found && !path.literal && windows_reading(component, false, windowsName) &&
        pick_in(fd, windowsName, WANT_DIRECTORY, stored, st, used, passedOver)) {
      found = true;
      // The choice rests on the name as spelled being absent, which the
      // folder's listing vouches for while it is trusted, when it shows the
      // folder as it is and lists nothing of that name.
      bool current = false;
      used = listing_for_lookup(fd, current);
      if (!used || !current || first_with_key(*used, fold_key(component)) != used->entries.size()) {
        walk.unvouched = true;
      }
    }
    if (found && passedOver) walk.unvouched = true;
    if (found && used) walk.folds.push_back(FoldedParent{walk.real.empty() ? "." : walk.real, used});
    const int next = found ? openat(fd, stored.c_str(), WALK_FLAGS) : -1;
    close(fd);
    fd = next;
    append_component(walk.real, stored);
  }
  if (walk.real.empty()) walk.real = ".";
  return fd;
}

// ----- Directories in which names had to be folded -----------------------------

struct FoldedDir {
  std::string spelled;  // the directory as the program spells it, as a POSIX path
  bool literal;         // spelled in a `\\?\` path, where no name is read as Windows reads it
  std::string real;     // the same directory with its stored names
  std::vector<FoldedParent> folds;  // where `real` differs from `spelled`, and why
};

const size_t REMEMBERED = 4;
std::vector<FoldedDir> foldedDirs;  // most recent first

// The remembered directory spelled so, in a path literal or not: a
// directory found by reading a name as Windows reads it is no answer for a
// literal path, which reads no name so.
std::vector<FoldedDir>::iterator folded_dir(const std::string& spelled, bool literal) {
  return std::find_if(foldedDirs.begin(), foldedDirs.end(),
                      [&](const FoldedDir& dir) { return dir.spelled == spelled && dir.literal == literal; });
}

// Remembers a walk's directory, unless its choices rest on more than the
// listings it kept.
void remember_folded(const std::string& spelled, bool literal, Walk& walk) {
  if (spelled.size() >= PATH_MAX || walk.unvouched) return;
  for (const FoldedParent& fold : walk.folds) {
    if (!fold.listing->settled) return;  // never trusted: not worth keeping
  }
  const auto known = folded_dir(spelled, literal);
  if (known != foldedDirs.end()) foldedDirs.erase(known);
  foldedDirs.insert(foldedDirs.begin(), FoldedDir{spelled, literal, walk.real, std::move(walk.folds)});
  if (foldedDirs.size() > REMEMBERED) foldedDirs.pop_back();
}

enum Memo { MEMO_FOUND, MEMO_MISSING, MEMO_STALE };

// Whether the directories whose listings chose the remembered directory's
// components are unchanged, so that a walk would choose the same.
bool folds_hold(const FoldedDir& dir) {
  struct stat st;
  for (const FoldedParent& fold : dir.folds) {
    if (stat(fold.real.c_str(), &st) != 0 || !listing_trusted(*fold.listing, st)) return false;
  }
  return true;
}

// Looks `last` up in a remembered directory through its listing.
Memo look_up_in_folded(const FoldedDir& dir, const std::string& last, Wanted wanted, Resolved& out) {
  struct stat dirStat;
  if (is_dot_or_dot_dot(last) || !folds_hold(dir) || stat(dir.real.c_str(), &dirStat) != 0 ||
      !S_ISDIR(dirStat.st_mode)) {
    return MEMO_STALE;
  }
  bool current;
  const std::shared_ptr<const Listing> listing = listing_for_lookup(dirStat, AT_FDCWD, dir.real.c_str(), current);
  if (!listing) return MEMO_STALE;
  const DirectoryAt at{AT_FDCWD, dir.real == "/" ? dir.real : dir.real + "/"};
  // A listing that may be behind its folder has not seen a name created
  // since: the name as given is looked up first.
  if (!current && stat_eligible(at, last, wanted, out.st)) {
    out.real = at.prefix + last;
    return MEMO_FOUND;
  }
  std::string stored;
  bool passedOver;  // the pick is made anew at every lookup
  switch (pick_listed(*listing, at, last, wanted, !current, stored, out.st, passedOver)) {
    case PICKED:
      out.real = at.prefix + stored;
      return MEMO_FOUND;
    case NONE_LISTED:
      return MEMO_MISSING;
    case NONE_ELIGIBLE:
      break;
  }
  return MEMO_STALE;
}

// ----- Lookups -------------------------------------------------------------------

// Whether a failed stat of a path as spelled leaves it worth walking: a
// missing component may exist in another case or without its dots, a link
// loop or a non-directory on the way may have an eligible twin, and a
// component too long as spelled may be short enough once folded.
bool worth_walking(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// What the last component of `path` may be.
Wanted wanted_last(const HostPath& path) {
  if (path.directoryOnly) return WANT_DIRECTORY;
  return path.fileOnly ? WANT_FILE : WANT_FILE_OR_DIRECTORY;
}

enum Direct { DIRECT_FOUND, DIRECT_NONE, DIRECT_WALK };

// Step 1: the path as it stands, in one stat.
Direct try_direct(const std::string& spelled, const std::string& last, Wanted wanted, Resolved& out) {
  static std::string direct;  // kept from lookup to lookup: no allocation
  direct.assign(spelled == "." ? "" : spelled);
  append_component(direct, last);
  if (direct.size() >= PATH_MAX) return DIRECT_WALK;
  if (stat(direct.c_str(), &out.st) == 0) {
    if (!eligible(out.st, wanted)) return DIRECT_WALK;
    out.real.assign(direct);
    return DIRECT_FOUND;
  }
  return worth_walking(errno) ? DIRECT_WALK : DIRECT_NONE;
}

// Finds the entry `last` in the directory that `path` spells as `spelled`:
// through the remembered directory when names had to be folded there, else
// by a walk. A path with components to be matched exactly is always walked,
// and its directory is not remembered.
bool resolve_in_parent(const HostPath& path, const std::string& spelled, const std::string& last,
                       Resolved& out) {
  const Wanted wanted = wanted_last(path);
  const auto memo = path.anyExact ? foldedDirs.end() : folded_dir(spelled, path.literal);
  if (memo != foldedDirs.end()) {
    switch (look_up_in_folded(*memo, last, wanted, out)) {
      case MEMO_FOUND:
        return true;
      case MEMO_MISSING:
        return false;
      case MEMO_STALE:
        foldedDirs.erase(memo);
        break;
    }
  }
  Walk walk;
  const int dirfd = walk_to_parent(path, walk);
  if (dirfd < 0) return false;
  std::string stored;
  std::shared_ptr<const Listing> used;
  bool passedOver;  // the last component's pick is not remembered
  bool found;
  if (path.exactLast) {
    found = pick_exactly(dirfd, last, wanted, out.st);
    stored = last;
  } else {
    found = pick_in(dirfd, last, wanted, stored, out.st, used, passedOver);
  }
  close(dirfd);
  if (!found) return false;
  if (!path.anyExact && (stored != last || walk.real != spelled)) remember_folded(spelled, path.literal, walk);
  out.real.swap(walk.real);
  append_component(out.real, stored);
  return true;
}

}  // namespace

bool find_at(int dirfd, const std::string& name, NameMatch match, bool literal, Wanted wanted,
             std::string& stored, struct stat& st) {
  if (match == MATCH_EXACTLY) {
    stored = name;
    return pick_exactly(dirfd, name, wanted, st);
  }
  std::shared_ptr<const Listing> used;
  bool passedOver;
  if (pick_in(dirfd, name, wanted, stored, st, used, passedOver)) return true;
  std::string windowsName;
  return !literal && windows_reading(name, wanted != WANT_DIRECTORY, windowsName) &&
         pick_in(dirfd, windowsName, wanted, stored, st, used, passedOver);
}

bool resolve(const HostPath& path, Resolved& out) {
  static std::string spelled;  // kept from lookup to lookup: no allocation
  if (!spelled_parent(path, spelled)) return false;
  if (!path.anyExact && folded_dir(spelled, path.literal) == foldedDirs.end()) {
    switch (try_direct(spelled, path.last, wanted_last(path), out)) {
      case DIRECT_FOUND:
        return true;
      case DIRECT_NONE:
        return false;
      case DIRECT_WALK:
        break;
    }
  }
  if (resolve_in_parent(path, spelled, path.last, out)) return true;
  std::string windowsName;
  return !path.literal && !path.exactLast && windows_reading(path.last, true, windowsName) &&
         resolve_in_parent(path, spelled, windowsName, out);
}

int open_parent_directory(const HostPath& path, std::string& real) {
  Walk walk;
  const int fd = walk_to_parent(path, walk);
  real.swap(walk.real);
  return fd;
}

int open_real(const std::string& real, int flags) {
  if (real.size() < PATH_MAX) return open(real.c_str(), flags);
  // Too long for one call: each component as stored, one descriptor at a time.
  const bool absolute = real[0] == '/';
  int fd = open(absolute ? "/" : ".", WALK_FLAGS);
  size_t start = absolute ? 1 : 0;
  for (;;) {
    if (fd < 0) return -1;
    const size_t slash = real.find('/', start);
    const std::string component = real.substr(start, slash == std::string::npos ? slash : slash - start);
    const int next = openat(fd, component.c_str(), slash == std::string::npos ? flags : WALK_FLAGS);
    close(fd);
    if (slash == std::string::npos) return next;
    fd = next;
    start = slash + 1;
  }
}
