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
// the directory's listing.
bool pick_in(int dirfd, const std::string& component, Wanted wanted, std::string& stored,
             struct stat& st) {
  if (fstatat(dirfd, component.c_str(), &st, 0) == 0 && eligible(st, wanted)) {
    stored = component;
    return true;
  }
  if (!may_fold(component)) return false;
  const std::shared_ptr<const Listing> listing = listing_of(dirfd);
  return listing && pick_listed(*listing, DirectoryAt{dirfd, ""}, component, wanted, true, stored, st) == PICKED;
}

// Opens the directory of `path`'s last component; `real` becomes its path
// with stored names.
int walk_to_parent(const HostPath& path, std::string& real) {
  real = path.absolute ? "/" : "";
  int fd = open(path.absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (std::string component : path.dirs) {
    if (fd < 0) return -1;
    std::string stored;
    struct stat st;
    const bool found = drop_trailing_dots(component) && !has_wildcard(component) &&
                       pick_in(fd, component, WANT_DIRECTORY, stored, st);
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
                  struct stat& st) {
  const int dirfd = walk_to_parent(path, real);
  if (dirfd < 0) return -1;
  if (pick_in(dirfd, last, WANT_FILE_OR_DIRECTORY, stored, st)) return dirfd;
  close(dirfd);
  return -1;
}

// ----- Directories in which names had to be folded -----------------------------

struct FoldedDir {
  std::string spelled;  // the directory as the program spells it, as a POSIX path
  std::string real;     // the same directory with its stored names
};

const size_t REMEMBERED = 4;
std::vector<FoldedDir> foldedDirs;  // most recent first

std::vector<FoldedDir>::iterator folded_dir(const std::string& spelled) {
  return std::find_if(foldedDirs.begin(), foldedDirs.end(),
                      [&](const FoldedDir& dir) { return dir.spelled == spelled; });
}

void remember_folded(const std::string& spelled, const std::string& real) {
  if (spelled.size() >= PATH_MAX) return;
  const auto known = folded_dir(spelled);
  if (known != foldedDirs.end()) foldedDirs.erase(known);
  foldedDirs.insert(foldedDirs.begin(), FoldedDir{spelled, real});
  if (foldedDirs.size() > REMEMBERED) foldedDirs.pop_back();
}

bool in_folded_dir(const std::string& posixPath) {
  return !foldedDirs.empty() && folded_dir(parent_of(posixPath)) != foldedDirs.end();
}

enum Memo { MEMO_FOUND, MEMO_MISSING, MEMO_STALE };

// Looks `last` up in a remembered directory through its listing.
Memo look_up_in_folded(const FoldedDir& dir, const std::string& last, Resolved& out) {
  struct stat dirStat;
  if (is_dot_or_dot_dot(last) || stat(dir.real.c_str(), &dirStat) != 0 || !S_ISDIR(dirStat.st_mode)) {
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


// Whether a failed stat of a path as spelled leaves it worth walking: a
// missing component may exist in another case, and a link loop or a
// non-directory on the way may have an eligible twin.
bool worth_walking(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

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
  std::string last;
  if (!split_host_path(text, path)) return false;
  last = path.last;
  if (!drop_trailing_dots(last) || has_wildcard(last)) return false;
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
  const int dirfd = walk_to_entry(path, last, real, stored, out.st);
  if (dirfd < 0) return false;
  close(dirfd);
  if (spellable && (stored != last || real != spelled)) remember_folded(spelled, real);
  out.real.swap(real);
  append_component(out.real, stored);
  return true;
}

}  // namespace

bool resolve_path(const std::string& text, Resolved& out) {
  if (!resolve_uncached(text, out)) return false;
  remember_recent(text, out.real, out.st);
  return true;
}

int open_parent_directory(const HostPath& path, std::string& real) { return walk_to_parent(path, real); }

int open_walked(const std::string& text, int flags) {
  HostPath path;
  if (!split_host_path(text, path)) return -1;
  std::string last = path.last;
  if (!drop_trailing_dots(last)) return -1;
  std::string real;
  std::string stored;
  struct stat st;
  const int dirfd = walk_to_entry(path, last, real, stored, st);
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
