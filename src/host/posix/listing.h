// Directory listings: the names of one directory in listing order, each with
// its folded key (host/names.h) and the type the directory gave for it.
//
// A listing is kept and used again, instead of reading the directory anew,
// while it can be trusted. The rule, which every use of a kept listing goes
// through: a listing read at time R is trusted only while its directory's
// device, inode, last-modified and last-changed times are those seen when it
// was read, and only if both times were settled at R. A time is settled when
// its whole seconds lie more than SETTLE_SECONDS before R's, or more than
// SETTLE_SECONDS after them: file-system clocks are coarse, and a change in
// the same tick as the read would leave a time as it was, while any change
// after the read sets both times to the present, away from a time in the
// future. Putting the modified time back (as `cp -p` and `rsync -t` do) sets
// the changed time to the present, which the rule sees.
//
// A search takes only a trusted listing, or reads one now. A lookup may
// also take a kept listing that is no longer trusted, until that listing has
// served as many lookups as it has entries or is REREAD_AFTER old: a folder
// that keeps changing is then read at a bounded rate, not once a lookup,
// and lookups stay linear in the number of files. What that may cost: a
// name created in another case after its folder was listed can be missed
// for that while, or passed over for one of its name in another case that
// was there before. It never costs more: a lookup tries the name as given
// before any listing (so a name as stored is never missed), and each name
// chosen from a listing is confirmed by a lookup of that name, so nothing
// that is not there is ever found. A directory is known by its device and
// inode: one removed and made anew in that while, with the inode of the
// old, is served the old one's listing on the same terms.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

const time_t SETTLE_SECONDS = 2;
const time_t REREAD_AFTER_SECONDS = 1;

struct ListedName {
  uint32_t name;      // offset of the name in Listing::names
  uint32_t nameSize;
  uint32_t key;       // offset of the folded key in Listing::keys
  uint32_t keySize;
  unsigned char type; // DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...
};

struct Listing {
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;
  timespec readAt;    // on the monotonic clock
  bool settled;  // both times were settled when it was read
  std::string names;  // each name followed by a zero byte
  std::string keys;
  std::vector<ListedName> entries;  // in listing order; `.` and `..` left out

  std::string_view name(size_t i) const {
    return std::string_view(names).substr(entries[i].name, entries[i].nameSize);
  }
  const char* c_name(size_t i) const { return names.c_str() + entries[i].name; }
  std::string_view key(size_t i) const {
    return std::string_view(keys).substr(entries[i].key, entries[i].keySize);
  }
};

// The listing of the directory `path` (relative to `atfd`) whose stat is
// `dirStat`, for a search: a kept one when it is trusted, else one read now.
// nullptr when the directory cannot be read.
std::shared_ptr<const Listing> listing_of(const struct stat& dirStat, int atfd, const char* path);

// The same for an open directory.
std::shared_ptr<const Listing> listing_of(int dirfd);

// The listing for a lookup: as listing_of, or a kept listing that is not
// trusted but not yet due to be read again, by the rule above. `current`
// tells whether it shows the directory as it is (trusted, or read now); a
// lookup through one that does not must try the name as given first.
std::shared_ptr<const Listing> listing_for_lookup(const struct stat& dirStat, int atfd, const char* path,
                                                  bool& current);
std::shared_ptr<const Listing> listing_for_lookup(int dirfd, bool& current);

// Whether a directory time `t` was settled when a listing was read at
// `readAt`, by the rule above.
bool time_settled(const timespec& t, const timespec& readAt);

// Whether `listing` may still be used for the directory whose stat is
// `dirStat`, by the rule above.
bool listing_trusted(const Listing& listing, const struct stat& dirStat);

// The first index whose key is `key`, or entries.size() when none is.
size_t first_with_key(const Listing& listing, std::string_view key);
