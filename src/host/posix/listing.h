// Directory listings: the names of one directory in listing order, each with
// its folded key (host/posix/names.h) and the type the directory gave for it.
//
// A listing is kept and used again, instead of reading the directory anew,
// while it can be trusted. The rule, which every use of a kept listing goes
// through: a listing read at time R is trusted only while its directory's
// device, inode, last-modified and last-changed times are those seen when it
// was read, and only if both times were settled at R. A time is settled when
// its whole seconds lie more than SETTLE_SECONDS before R's, or more than
// SETTLE_SECONDS after them: file-system clocks are coarse, and a change in the same tick as
// the read would leave a time as it was, while any change after the read
// sets both times to the present, away from a time in the future. Putting
// the modified time back (as `cp -p` and `rsync -t` do) sets the changed
// time to the present, which the rule sees. Any other listing serves the
// lookup that read it and no other.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

const time_t SETTLE_SECONDS = 2;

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
// `dirStat`: a kept one when it is trusted, else one read now. nullptr when
// the directory cannot be read.
std::shared_ptr<const Listing> listing_of(const struct stat& dirStat, int atfd, const char* path);

// The same for an open directory.
std::shared_ptr<const Listing> listing_of(int dirfd);

// Whether a directory time `t` was settled when a listing was read at
// `readAt`, by the rule above.
bool time_settled(const timespec& t, const timespec& readAt);

// Whether `listing` may still be used for the directory whose stat is
// `dirStat`, by the rule above.
bool listing_trusted(const Listing& listing, const struct stat& dirStat);

// The first index whose key is `key`, or entries.size() when none is.
size_t first_with_key(const Listing& listing, std::string_view key);
