// The directory search on POSIX, in the manner of the Windows one: a plain
// name, and every lookup by find_file, is resolved to its one entry
// (host/posix/resolve.h); a wildcard pattern walks the listing of its directory
// (host/posix/listing.h), in listing order.
// Only regular files and directories are given, after following links, but
// for a folder's listing, which gives the rest as ATTRIBUTE_OTHER. A
// lookup's entry carries the size, time and identity of its stat; an entry of a
// wildcard search is stat'ed only when the listing does not tell its type
// (links, and file systems that give no types), since one stat a name
// costs a tenth of a run and a pair's lookups stat each file anyway. An
// entry's location is its POSIX path with the names as stored.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/host.h"
#include "host/posix/folders.h"
#include "host/posix/listing.h"
#include "host/names.h"
#include "host/posix/path.h"
#include "host/posix/resolve.h"
#include "host/wildcard.h"

struct FindSearch {
  int dirfd;
  bool ownsDirfd;       // a search of a typed pattern; a folder's listing reads through its folder's
  std::string real;     // the directory's POSIX path with stored names (a typed pattern's)
  FolderHandle folder;  // the folder listed (a folder's listing)
  std::shared_ptr<const Listing> listing;
  std::string pattern;
  std::u16string patternUnits;  // for names beyond ASCII
  bool everyDirectory;          // directories whatever their names (a folder's listing)
  size_t next;
};

namespace {

// Every search for a plain name: it gave its one entry and holds nothing.
FindSearch singleSearch = {-1, false, std::string(), nullptr, nullptr, std::string(), std::u16string(), false, 0};

void fill_entry(const struct stat& st, FindEntry& entry) {
  const bool directory = S_ISDIR(st.st_mode);
  entry.attributes = directory ? ATTRIBUTE_DIRECTORY : 0;
  entry.size = directory ? 0 : static_cast<uint64_t>(st.st_size);
  entry.writeTime = static_cast<int64_t>(st.st_mtim.tv_sec);
  entry.id = FileId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// An entry that a folder's listing gives as neither file nor directory.
void fill_other(FindEntry& entry) {
  entry.attributes = ATTRIBUTE_OTHER;
  entry.size = 0;
  entry.writeTime = TIME_UNKNOWN;
  entry.id = FileId();
}

void fill_found(const Resolved& found, FindEntry& entry) {
  fill_entry(found.st, entry);
  entry.name.assign(base_name(found.real));
  entry.location.assign(found.real);
}

bool matches(const FindSearch& search, std::string_view name) {
  if (is_ascii(name) && is_ascii(search.pattern)) return wildcard_match(search.pattern, name);
  return wildcard_match_units(search.patternUnits, folded_units(name));
}

bool listed_as_other(unsigned char type) {
  return type != DT_REG && type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN;
}

// Whether `search` gives an entry of this name that is a directory or not:
// a folder's listing gives every directory.
bool takes(const FindSearch& search, bool directory, std::string_view name) {
  return (directory && search.everyDirectory) || matches(search, name);
}

// The next entry that the search gives, as the listing types it; links and
// untyped entries are stat'ed. A folder's listing marks the links to
// directories, which a walk does not enter, and gives what is neither file
// nor directory as ATTRIBUTE_OTHER, so that the walk can name it; a name
// gone since the listing was read is given no more.
bool advance(FindSearch* search, FindEntry& entry) {
  if (!search->listing) return false;
  const Listing& listing = *search->listing;
  struct stat st;
  struct stat own;
  while (search->next < listing.entries.size()) {
    const size_t index = search->next++;
    const unsigned char type = listing.entries[index].type;
    const std::string_view name = listing.name(index);
    if (type == DT_REG || type == DT_DIR) {
      if (!takes(*search, type == DT_DIR, name)) continue;
      entry.attributes = type == DT_DIR ? ATTRIBUTE_DIRECTORY : 0;
      entry.size = 0;
      entry.writeTime = TIME_UNKNOWN;
      entry.id = FileId();
    } else if (listed_as_other(type)) {
      if (!search->everyDirectory || !matches(*search, name)) continue;
      fill_other(entry);
    } else {
      if (!search->everyDirectory && !matches(*search, name)) continue;
      if (fstatat(search->dirfd, listing.c_name(index), &st, 0) != 0 ||
          (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))) {
        // A link that leads nowhere, or to no file or directory.
        if (!search->everyDirectory || !matches(*search, name) ||
            fstatat(search->dirfd, listing.c_name(index), &own, AT_SYMLINK_NOFOLLOW) != 0) {
          continue;
        }
        fill_other(entry);
      } else {
        if (!takes(*search, S_ISDIR(st.st_mode), name)) continue;
        fill_entry(st, entry);
        if (type == DT_LNK || (search->everyDirectory && fstatat(search->dirfd, listing.c_name(index), &own,
                                                                  AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode))) {
          entry.attributes |= ATTRIBUTE_LINK;
        }
      }
    }
    entry.name.assign(name);
    if (search->folder) {
      entry.folder = search->folder;
      entry.location.clear();
    } else {
      entry.location.assign(search->real);
      append_component(entry.location, entry.name);
    }
    return true;
  }
  return false;
}

// Resolves `path` and gives its entry.
bool find_resolved(const HostPath& path, FindEntry& entry) {
  static Resolved found;  // kept from lookup to lookup: no allocation
  if (!resolve(path, found)) return false;
  fill_found(found, entry);
  return true;
}

}  // namespace

bool find_in(const FolderHandle& folder, const std::string& name, NameMatch match, FindEntry& entry) {
  note_lack(false);
  // No POSIX name holds a `/`: such a name names nothing.
  if (name.empty() || name.find('/') != std::string::npos) return false;
  const int dirfd = folder_fd(folder.get());
  if (dirfd < 0) {
    note_lack(!folder_missing(folder.get()));
    return false;
  }
  static std::string stored;  // kept from lookup to lookup: no allocation
  struct stat st;
  errno = 0;
  if (!find_at(dirfd, name, match, folder_literal(folder.get()), WANT_FILE, stored, st)) {
    note_lack(out_of_descriptors());
    return false;
  }
  fill_entry(st, entry);
  entry.name.assign(stored);
  entry.location.clear();
  entry.folder = folder;
  return true;
}

bool find_file(const std::string& dir, const std::string& name, FindEntry& entry) {
  return find_in(top_folder(dir), name, MATCH_IGNORING_CASE, entry);
}

namespace {

// Opens the listing of the directory that holds `path.last` for the
// pattern `pattern`; nullptr when it cannot be read.
FindSearch* open_search(const HostPath& path, const std::string& pattern) {
  std::string real;
  const int dirfd = open_parent_directory(path, real);
  if (dirfd < 0) return nullptr;
  FindSearch* search = new FindSearch{dirfd,   true,  std::move(real), nullptr, listing_of(dirfd), pattern,
                                      folded_units(pattern), false, 0};
  if (!search->listing) {
    find_close(search);
    return nullptr;
  }
  return search;
}

}  // namespace

FindSearch* find_first(const std::string& pattern, FindEntry& entry) {
  HostPath path;
  if (!split_host_path(pattern, path)) return nullptr;
  if (!has_wildcard(path.last)) return find_resolved(path, entry) ? &singleSearch : nullptr;
  if (path.directoryOnly) return nullptr;  // a pattern names no directory
  FindSearch* search = open_search(path, path.last);
  if (search && !advance(search, entry)) {
    find_close(search);
    return nullptr;
  }
  return search;
}

bool list_folder(const FolderHandle& folder, const std::string& pattern, FindSearch*& search, FindEntry& entry) {
  search = nullptr;
  const int dirfd = folder_fd(folder.get());
  if (dirfd < 0) return false;
  std::shared_ptr<const Listing> listing = listing_of(dirfd);
  if (!listing) return false;
  pin_folder(folder.get());
  search = new FindSearch{dirfd, false, std::string(), folder, std::move(listing), pattern, folded_units(pattern),
                          true, 0};
  if (!advance(search, entry)) {
    find_close(search);
    search = nullptr;
  }
  return true;
}

bool find_next(FindSearch* search, FindEntry& entry) { return advance(search, entry); }

void find_close(FindSearch* search) {
  if (search == &singleSearch) return;
  if (search->ownsDirfd) close(search->dirfd);
  if (search->folder) unpin_folder(search->folder.get());
  delete search;
}
