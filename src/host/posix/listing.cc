/*
 * Reads a directory's names into one sorted Listing and keeps up to four listings, most recently
 * used first, so repeated searches and lookups can reuse them instead of reading again. Every
 * request goes through kept_or_read. It finds a kept listing by device and inode, checks it with
 * listing_trusted, and either moves it to the front or replaces it with a fresh read_listing.
 * Lookups may also reuse an untrusted listing until due_again says it has served its share.
 * Searches never do.
 */
#include "host/posix/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "host/names.h"
#include "host/posix/path.h"

namespace {

// Listings kept, most recently used first, each with the lookups it has
// served since it stopped being trusted.
struct Kept {
  std::shared_ptr<const Listing> listing;
  // Lookups served while untrusted. It restarts at zero only when the directory is read again.
  size_t servedUntrusted;
};
const size_t KEPT = 4;
std::vector<Kept> kept;

bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void add_name(Listing& listing, const char* name, unsigned char type) {
  const std::string key = fold_key(name);
  const std::string_view text(name);
  // Offsets are the buffer sizes before appending. For example, after "a" is added (names "a\0"),
  // the next name starts at offset 2. Keys are packed with no separator.
  listing.entries.push_back(ListedName{static_cast<uint32_t>(listing.names.size()),
                                       static_cast<uint32_t>(text.size()),
                                       static_cast<uint32_t>(listing.keys.size()),
                                       static_cast<uint32_t>(key.size()), type});
  listing.names += text;
  listing.names += '\0';
  listing.keys += key;
}

// Listing order: folded keys, ties in byte order.
void sort_entries(Listing& listing) {
  std::sort(listing.entries.begin(), listing.entries.end(),
            [&](const ListedName& a, const ListedName& b) {
              // The buffers stay unchanged during the sort; only entries are reordered, so the
              // offsets stay valid.
              const std::string_view keys(listing.keys);
              const std::string_view names(listing.names);
              return compare_listing_order(keys.substr(a.key, a.keySize), names.substr(a.name, a.nameSize),
                                           keys.substr(b.key, b.keySize), names.substr(b.name, b.nameSize)) < 0;
            });
}

std::shared_ptr<const Listing> read_listing(const struct stat& dirStat, int atfd, const char* path) {
  // Wall-clock time, taken before opening, because the settle test compares it with the
  // directory's file-system times. The monotonic readAt stored below is only for due_again's age.
  timespec readAt;
  clock_gettime(CLOCK_REALTIME, &readAt);
  const int fd = openat(atfd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return nullptr;
  }
  auto listing = std::make_shared<Listing>();
  listing->device = dirStat.st_dev;
  listing->inode = dirStat.st_ino;
  listing->modified = dirStat.st_mtim;
  listing->changed = dirStat.st_ctim;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &listing->readAt);
  // Uses the caller's dirStat, not a stat of the opened descriptor.
  listing->settled = time_settled(dirStat.st_mtim, readAt) && time_settled(dirStat.st_ctim, readAt);
  while (const dirent* item = readdir(dir)) {
    if (is_dot_or_dot_dot(item->d_name)) continue;
    add_name(*listing, item->d_name, item->d_type);
  }
  closedir(dir);
  sort_entries(*listing);
  return listing;
}

}  // namespace

bool time_settled(const timespec& t, const timespec& readAt) {
  // With SETTLE_SECONDS 2 and a read in second 100, a time in second 97 or earlier, or 103 or
  // later, is settled. A time in seconds 98 to 102 is not, and such a listing is never trusted.
  return t.tv_sec < readAt.tv_sec - SETTLE_SECONDS || t.tv_sec > readAt.tv_sec + SETTLE_SECONDS;
}

bool listing_trusted(const Listing& listing, const struct stat& dirStat) {
  return listing.settled && listing.device == dirStat.st_dev && listing.inode == dirStat.st_ino &&
         same_time(listing.modified, dirStat.st_mtim) && same_time(listing.changed, dirStat.st_ctim);
}

namespace {

// Whether an untrusted listing has served its share of lookups, by the
// rule in listing.h.
bool due_again(const Kept& entry) {
  // An empty listing is due on every lookup, since 0 >= 0.
  if (entry.servedUntrusted >= entry.listing->entries.size()) return true;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  // Example: read at 5.9 s and now 6.8 s gives 1 * 1e9 - 1e8 = 9e8 ns, under one second, so the
  // listing is not due yet.
  const int64_t ageNanoseconds = (static_cast<int64_t>(now.tv_sec) - entry.listing->readAt.tv_sec) * 1000000000 +
                                 (now.tv_nsec - entry.listing->readAt.tv_nsec);
  return ageNanoseconds >= static_cast<int64_t>(REREAD_AFTER_SECONDS) * 1000000000;
}

std::shared_ptr<const Listing> kept_or_read(const struct stat& dirStat, int atfd, const char* path,
                                            bool forLookup, bool& current) {
  const auto same_directory = [&](const Kept& entry) {
    return entry.listing->device == dirStat.st_dev && entry.listing->inode == dirStat.st_ino;
  };
  const auto found = std::find_if(kept.begin(), kept.end(), same_directory);
  if (found != kept.end()) {
    // The entry is copied before erase invalidates found. It goes back to the front only if
    // reused; otherwise it is dropped and replaced by a fresh read.
    Kept entry = *found;
    kept.erase(found);
    current = listing_trusted(*entry.listing, dirStat);
    if (current || (forLookup && !due_again(entry))) {
      if (!current) ++entry.servedUntrusted;
      kept.insert(kept.begin(), entry);
      return entry.listing;
    }
  }
  std::shared_ptr<const Listing> fresh = read_listing(dirStat, atfd, path);
  if (!fresh) return nullptr;
  current = true;
  kept.insert(kept.begin(), Kept{fresh, 0});
  // Evicts the least recently used listing once more than KEPT are held.
  if (kept.size() > KEPT) kept.pop_back();
  return fresh;
}

}  // namespace

std::shared_ptr<const Listing> listing_of(const struct stat& dirStat, int atfd, const char* path) {
  bool current;
  return kept_or_read(dirStat, atfd, path, false, current);
}

std::shared_ptr<const Listing> listing_of(int dirfd) {
  struct stat dirStat;
  if (fstat(dirfd, &dirStat) != 0) return nullptr;
  // "." relative to dirfd reopens the same directory for reading.
  return listing_of(dirStat, dirfd, ".");
}

std::shared_ptr<const Listing> listing_for_lookup(const struct stat& dirStat, int atfd, const char* path,
                                                  bool& current) {
  return kept_or_read(dirStat, atfd, path, true, current);
}

std::shared_ptr<const Listing> listing_for_lookup(int dirfd, bool& current) {
  struct stat dirStat;
  if (fstat(dirfd, &dirStat) != 0) return nullptr;
  return listing_for_lookup(dirStat, dirfd, ".", current);
}

// Lower-bound binary search. It relies on entries being sorted by key first, as sort_entries does,
// and returns the first of several names sharing a key.
size_t first_with_key(const Listing& listing, std::string_view key) {
  size_t low = 0;
  size_t high = listing.entries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (listing.key(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < listing.entries.size() && listing.key(low) == key ? low : listing.entries.size();
}
