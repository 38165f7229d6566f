#include "host/resolve.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "host/listing.h"
#include "host/names.h"
#include "host/wildcard.h"

namespace {

enum Wanted { WANT_DIRECTORY, WANT_FILE_OR_DIRECTORY };

bool eligible(const struct stat& st, Wanted wanted) {
  return S_ISDIR(st.st_mode) || (wanted == WANT_FILE_OR_DIRECTORY && S_ISREG(st.st_mode));
}

// Whether an entry of this listed type may be eligible; links and unknown
// types are decided by a stat.
bool may_be_eligible(unsigned char type, Wanted wanted) {
  switch (type) {
    case DT_DIR:
    case DT_LNK:
    case DT_UNKNOWN:
      return true;
    case DT_REG:
      return wanted == WANT_FILE_OR_DIRECTORY;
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
// order; each confirmed by a stat.
Pick pick_listed(const Listing& listing, const DirectoryAt& dir, const std::string& component,
                 Wanted wanted, bool exactTried, std::string& stored, struct stat& st) {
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
    if (name == component || !may_be_eligible(listing.entries[i].type, wanted)) continue;
    if (stat_eligible(dir, name, wanted, st)) {
      stored.assign(name);
      return PICKED;
    }
  }
  return NONE_ELIGIBLE;
}

// Finds `component` in the open directory `dirfd`: as spelled, else through
// the directory's listing, which `used` then holds.
bool pick_in(int dirfd, const std::string& component, Wanted wanted, std::string& stored, struct stat& st,
             std::shared_ptr<const Listing>& used) {
  used.reset();
  if (fstatat(dirfd, component.c_str(), &st, 0) == 0 && eligible(st, wanted)) {
    stored = component;
    return true;
  }
  if (!may_fold(component)) return false;
  used = listing_of(dirfd);
  return used && pick_listed(*used, DirectoryAt{dirfd, ""}, component, wanted, true, stored, st) == PICKED;
}

// A directory in which a walk chose a component from the listing, because
// the name as spelled was not there: the choice holds while that listing is
// trusted (host/listing.h).
struct FoldedParent {
  std::string real;
  std::shared_ptr<const Listing> listing;
};

// Opens the directory of `path`'s last component; `real` becomes its path
// with stored names, and `folds` the directories on the way in which a
// component was chosen from the listing.
int walk_to_parent(const HostPath& path, std::string& real, std::vector<FoldedParent>& folds) {
  real = path.absolute ? "/" : "";
  int fd = open(path.absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::string component : path.dirs) {
    if (fd < 0) return -1;
    std::string stored;
    struct stat st;
    std::shared_ptr<const Listing> used;
    const bool found = drop_trailing_dots(component) && !has_wildcard(component) &&
                       pick_in(fd, component, WANT_DIRECTORY, stored, st, used);
    if (found && used) folds.push_back(FoldedParent{real.empty() ? "." : real, used});
    const int next = found ? openat(fd, stored.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(fd);
    fd = next;
    append_component(real, stored);
  }
  if (real.empty()) real = ".";
  return fd;
}

// Walks to the directory of `path` and finds `last` there. Gives the
// directory's descriptor, for the caller to close, or -1 when the entry is
// not found.
int walk_to_entry(const HostPath& path, const std::string& last, std::string& real, std::string& stored,
                  struct stat& st, std::vector<FoldedParent>& folds) {
  const int dirfd = walk_to_parent(path, real, folds);
  if (dirfd < 0) return -1;
  std::shared_ptr<const Listing> used;
  if (pick_in(dirfd, last, WANT_FILE_OR_DIRECTORY, stored, st, used)) return dirfd;
  close(dirfd);
  return -1;
}

// ----- Directories in which names had to be folded -----------------------------

struct FoldedDir {
  std::string spelled;  // the directory as the program spells it, as a POSIX path
  std::string real;     // the same directory with its stored names
  std::vector<FoldedParent> folds;  // where `real` differs from `spelled`, and why
};

const size_t REMEMBERED = 4;
std::vector<FoldedDir> foldedDirs;  // most recent first

std::vector<FoldedDir>::iterator folded_dir(const std::string& spelled) {
  return std::find_if(foldedDirs.begin(), foldedDirs.end(),
                      [&](const FoldedDir& dir) { return dir.spelled == spelled; });
}

void remember_folded(const std::string& spelled, const std::string& real, std::vector<FoldedParent>& folds) {
  if (spelled.size() >= PATH_MAX) return;
  for (const FoldedParent& fold : folds) {
    if (!fold.listing->settled) return;  // never trusted: not worth keeping
  }
  const auto known = folded_dir(spelled);
  if (known != foldedDirs.end()) foldedDirs.erase(known);
  foldedDirs.insert(foldedDirs.begin(), FoldedDir{spelled, real, std::move(folds)});
  if (foldedDirs.size() > REMEMBERED) foldedDirs.pop_back();
}

bool in_folded_dir(const std::string& posixPath) {
  return !foldedDirs.empty() && folded_dir(parent_of(posixPath)) != foldedDirs.end();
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
Memo look_up_in_folded(const FoldedDir& dir, const std::string& last, Resolved& out) {
  struct stat dirStat;
  if (is_dot_or_dot_dot(last) || !folds_hold(dir) || stat(dir.real.c_str(), &dirStat) != 0 ||
      !S_ISDIR(dirStat.st_mode)) {
    return MEMO_STALE;
  }
  const std::shared_ptr<const Listing> listing = listing_of(dirStat, AT_FDCWD, dir.real.c_str());
  if (!listing) return MEMO_STALE;
  const DirectoryAt at{AT_FDCWD, dir.real == "/" ? dir.real : dir.real + "/"};
  std::string stored;
  switch (pick_listed(*listing, at, last, WANT_FILE_OR_DIRECTORY, false, stored, out.st)) {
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

// ----- Recent answers ------------------------------------------------------------

struct Recent {
  std::string text;
  std::string real;
  uint64_t size;
};

Recent recent[2];
size_t recentNext = 0;

// Every lookup forgets what an earlier one found under the same text, so
// that a slot always holds the latest answer for its text.
void forget_recent(const std::string& text) {
  for (Recent& slot : recent) {
    if (slot.text == text) slot.text.clear();
  }
}


// Whether a failed stat of a path as spelled leaves it worth walking: a
// missing component may exist in another case, a link loop or a
// non-directory on the way may have an eligible twin, and a component too
// long as spelled may be short enough once folded.
bool worth_walking(int error) {
  return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

// Finds the entry `last` in the directory that `path` spells: through the
// remembered directory when names had to be folded there, else by a walk.
bool resolve_in_parent(const HostPath& path, const std::string& last, Resolved& out) {
  std::string spelled;
  const bool spellable = spelled_parent(path, spelled);
  if (spellable) {
    const auto memo = folded_dir(spelled);
    if (memo != foldedDirs.end()) {
      switch (look_up_in_folded(*memo, last, out)) {
        case MEMO_FOUND:
          return true;
        case MEMO_MISSING:
          return false;
        case MEMO_STALE:
          foldedDirs.erase(memo);
          break;
      }
    }
  }
  std::string real;
  std::string stored;
  std::vector<FoldedParent> folds;
  const int dirfd = walk_to_entry(path, last, real, stored, out.st, folds);
  if (dirfd < 0) return false;
  close(dirfd);
  if (spellable && (stored != last || real != spelled)) remember_folded(spelled, real, folds);
  out.real.swap(real);
  append_component(out.real, stored);
  return true;
}

// A POSIX name may hold `*` or `?` or end in dots: the last component is
// looked up as it is, and only when that finds nothing, as Windows reads it,
// without its trailing dots. A name that is no more than dots stays as it is.
bool without_trailing_dots(const std::string& last, std::string& out) {
  out = last;
  return drop_trailing_dots(out) && out != last;
}

bool resolve_uncached(const std::string& text, Resolved& out) {
  static std::string direct;  // kept from lookup to lookup: no allocation
  if (direct_path(text, direct) && !in_folded_dir(direct)) {
    if (stat(direct.c_str(), &out.st) == 0) {
      if (eligible(out.st, WANT_FILE_OR_DIRECTORY)) {
        out.real.assign(direct);
        return true;
      }
    } else if (!worth_walking(errno)) {
      return false;
    }
  }
  HostPath path;
  if (!split_host_path(text, path)) return false;
  if (resolve_in_parent(path, path.last, out)) return true;
  std::string last;
  return without_trailing_dots(path.last, last) && resolve_in_parent(path, last, out);
}

}  // namespace

bool resolve_path(const std::string& text, Resolved& out) {
  forget_recent(text);
  if (!resolve_uncached(text, out)) return false;
  remember_recent(text, out.real, out.st);
  return true;
}

int open_parent_directory(const HostPath& path, std::string& real) {
  std::vector<FoldedParent> folds;
  return walk_to_parent(path, real, folds);
}

int open_walked(const std::string& text, int flags) {
  HostPath path;
  if (!split_host_path(text, path)) return -1;
  std::string real;
  std::string stored;
  struct stat st;
  std::vector<FoldedParent> folds;
  int dirfd = walk_to_entry(path, path.last, real, stored, st, folds);
  std::string last;
  if (dirfd < 0 && without_trailing_dots(path.last, last)) {
    dirfd = walk_to_entry(path, last, real, stored, st, folds);
  }
  if (dirfd < 0) return -1;
  const int fd = S_ISREG(st.st_mode) ? openat(dirfd, stored.c_str(), flags) : -1;
  close(dirfd);
  return fd;
}

void remember_recent(const std::string& text, const std::string& real, const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return;
  Recent& slot = recent[recentNext];
  slot.text.assign(text);
  slot.real.assign(real);
  slot.size = static_cast<uint64_t>(st.st_size);
  recentNext = (recentNext + 1) % 2;
}

bool take_recent(const std::string& text, std::string& real, uint64_t& size) {
  for (Recent& slot : recent) {
    if (slot.text.empty() || slot.text != text) continue;
    real.swap(slot.real);
    size = slot.size;
    slot.text.clear();
    return true;
  }
  return false;
}
