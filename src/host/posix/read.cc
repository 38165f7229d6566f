// Reading files for comparison on POSIX: read(2) on the descriptor straight
// into the comparison's buffers, and advice to the kernel when a batch's
// files must come from the disk.
//
// Only what a lookup found to be a regular file is opened, in the folder
// the lookup found it in, by its stored name (or through the path with
// stored names that a search of a typed pattern gave).
//
// A copy is read from its disk: before a batch is compared, each copy's
// pending writes are written out (fdatasync where the kernel tells that
// some wait, which cachestat does from Linux 6.5 on; else sync_file_range,
// which writes them without flushing the disk's own cache) and its pages
// dropped (POSIX_FADV_DONTNEED), so that what is read then comes from the
// device. A file system that keeps no pages of its own (tmpfs), or that
// cannot drop them, gives what it holds.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include "host/host.h"
#include "host/posix/folders.h"
#include "host/posix/resolve.h"

struct OpenedFile {
  int fd;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
  bool checked;       // found by fstat to be a regular file still
  FileId id;          // the device and inode the lookup gave
};

namespace {

// Opened without blocking, so that a FIFO put in a file's place since its
// lookup cannot hang the run. The flag stays: on a regular file it matters
// only under another process's write lease, where the opening then fails at
// once (the file counts as missing) instead of waiting for the lease to
// break, and clearing it would cost a system call per file.
const int OPEN_FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Files from this size on get sequential read-ahead advice.
const uint64_t SEQUENTIAL_FROM = 1 << 20;

// How much of each file the advice asks for: all of a small file, the head
// of a large one, whose reading then keeps the kernel's read-ahead going.
const off_t ADVISED_BYTES = 1 << 20;

int open_found(const FindEntry& entry) {
  if (entry.attributes & ATTRIBUTE_DIRECTORY) return -1;
  if (entry.folder) {
    const int dirfd = folder_fd(entry.folder.get());
    return dirfd < 0 ? -1 : openat(dirfd, entry.name.c_str(), OPEN_FLAGS);
  }
  if (entry.location.empty()) return -1;
  return open_real(entry.location, OPEN_FLAGS);
}

// One read of up to `size` bytes; -1 when it failed.
ssize_t read_once(int fd, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

OpenedFile* open_for_reading(const FindEntry& entry, ReadFrom /*from: readied by prepare_reading*/) {
  const int fd = open_found(entry);
  if (fd < 0) return nullptr;
  if (entry.size >= SEQUENTIAL_FROM) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return new OpenedFile{fd, entry.size, 0, false, entry.id};
}

namespace {

// Whether the open file is a regular file still: something else may have
// taken its name between its lookup and its opening. Asked once a file, and
// only of one looked up as empty, or one that does not end where its lookup
// said.
bool still_regular(OpenedFile* file) {
  if (file->checked) return true;
  struct stat st;
  file->checked = fstat(file->fd, &st) == 0 && S_ISREG(st.st_mode);
  return file->checked;
}

}  // namespace

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // A read shorter than asked ends a regular file that has reached the size
  // its lookup gave; anything else (procfs, FUSE, network file systems) may
  // stop short before its end, and is read on until a read gives nothing.
  // A file that ends before that size was cut or replaced since its lookup,
  // and one that reads past it must still be a regular file (a device in
  // its place would never end): either is a failed read, never a match.
  count = 0;
  // An empty file has nothing to read, which is all that a FIFO or a device
  // in its place would give: it must still be a regular file.
  if (file->expected == 0 && !still_regular(file)) return false;
  while (count < size) {
    const ssize_t got = read_once(file->fd, static_cast<char*>(buffer) + count, size - count);
    if (got < 0) return false;
    if (got == 0) return file->done >= file->expected;
    count += static_cast<size_t>(got);
    file->done += static_cast<uint64_t>(got);
    if (file->done == file->expected) break;
    if (file->done > file->expected && !still_regular(file)) return false;
  }
  return true;
}

void close_file(OpenedFile* file) {
  close(file->fd);
  delete file;
}

bool same_file(OpenedFile* a, OpenedFile* b) {
  // The lookups' stats tell, at no cost: a file replaced between its lookup
  // and its opening fails to read anyway (read_block).
  return a->id.index != 0 && a->id.volume == b->id.volume && a->id.index == b->id.index;
}

// ----- Advice ----------------------------------------------------------------

const bool READING_PREPARED = true;

ReadWait reading_would_wait(const FindEntry& entry) {
  const int fd = open_found(entry);
  if (fd < 0) return READ_UNKNOWN;
  char byte;
  iovec one = {&byte, 1};
  const ssize_t got = preadv2(fd, &one, 1, 0, RWF_NOWAIT);
  const int error = errno;
  close(fd);
  if (got == 1) return READ_READY;
  return got < 0 && error == EAGAIN ? READ_WAITS : READ_UNKNOWN;
}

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
// writes could not be written: its disk does not hold it.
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
  if (sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) !=
          0 &&
      write_failed()) {
    return false;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  return true;
}

// Files held open at once while a batch is readied: their reads are set up
// meanwhile (closing each at once costs more), within a bound that leaves
// descriptors for the folders.
const size_t HELD_AT_MOST = 32;

void close_all(std::vector<int>& held) {
  for (const int fd : held) close(fd);
  held.clear();
}

}  // namespace

void prepare_reading(const std::vector<PlannedRead>& reads, std::vector<FileId>& unready) {
  std::vector<int> held;
  held.reserve(HELD_AT_MOST);
  for (const PlannedRead& read : reads) {
    int fd = open_found(read.entry);
    if (fd < 0 && errno == EMFILE && !held.empty()) {
      close_all(held);
      fd = open_found(read.entry);
    }
    if (fd < 0) {
      // A copy that cannot be readied for want of descriptors must not be
      // read from memory; one that cannot be opened at all is missing.
      if (read.from == READ_FROM_DISK && (errno == EMFILE || errno == ENFILE)) unready.push_back(read.entry.id);
      continue;
    }
    if (read.from == READ_FROM_DISK && !ready_from_disk(fd)) unready.push_back(read.entry.id);
    if (read.readAhead) posix_fadvise(fd, 0, ADVISED_BYTES, POSIX_FADV_WILLNEED);
    held.push_back(fd);
    if (held.size() == HELD_AT_MOST) close_all(held);
  }
  close_all(held);
}
