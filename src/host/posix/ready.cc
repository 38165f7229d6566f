#include "host/posix/ready.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

// cachestat(2), Linux 6.5 on: how many of a file's pages are in memory, and
// how many of those wait to be written. Its number is the same on every
// architecture.
const long CACHESTAT = 451;
struct CachestatRange {
  uint64_t offset;
  uint64_t length;  // 0: to the end
};
struct Cachestat {
  uint64_t cached;
  uint64_t dirty;
  uint64_t writeback;
  uint64_t evicted;
  uint64_t recentlyEvicted;
};

// Whether a failed write-out means the disk did not take the file: an
// error of the device or of space, not a file that cannot be synced.
bool write_failed() { return errno == EIO || errno == ENOSPC || errno == EDQUOT; }

// Makes the bytes of the open file `fd` come from its disk when read next:
// its pending writes written, its pages dropped. False when its pending
// writes could not be written.
bool ready_from_disk(int fd) {
  static bool hasCachestat = true;
  if (hasCachestat) {
    CachestatRange range = {0, 0};
    Cachestat pages;
    if (syscall(CACHESTAT, fd, &range, &pages, 0) == 0) {
      if (pages.dirty + pages.writeback > 0 && fdatasync(fd) != 0 && write_failed()) return false;
      if (pages.cached > 0) posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
      return true;
    }
    if (errno == ENOSYS) hasCachestat = false;
  }
  const unsigned flags = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
  if (sync_file_range(fd, 0, 0, flags) != 0 && write_failed()) return false;
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  return true;
}

// A copy as readied, and whether its pending writes were written.
struct Readied {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec changed;
  bool written;
};

std::vector<Readied> readied;

bool same_file(const Readied& copy, const struct stat& st) {
  return copy.device == st.st_dev && copy.inode == st.st_ino;
}

bool unchanged(const Readied& copy, const struct stat& st) {
  return same_file(copy, st) && copy.size == st.st_size && copy.changed.tv_sec == st.st_ctim.tv_sec &&
         copy.changed.tv_nsec == st.st_ctim.tv_nsec;
}

}  // namespace

void start_readying() { readied.clear(); }

void ready_copy(int fd) {
  const bool written = ready_from_disk(fd);
  struct stat st;
  if (fstat(fd, &st) == 0) readied.push_back(Readied{st.st_dev, st.st_ino, st.st_size, st.st_ctim, written});
}

bool ready_when_opened(int fd, const struct stat& st) {
  for (const Readied& copy : readied) {
    if (same_file(copy, st) && !copy.written) return false;
  }
  for (const Readied& copy : readied) {
    if (unchanged(copy, st)) return true;
  }
  return ready_from_disk(fd);
}
