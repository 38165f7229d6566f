// Reading files for comparison on POSIX: read(2) on the descriptor straight
// into the comparison's buffers, and advice to the kernel when a batch's
// files must come from the disk.
//
// Only what a lookup found to be a regular file is opened, in the folder
// the lookup found it in, by its stored name (or through the path with
// stored names that a search of a typed pattern gave).
//
// A copy is read from its disk (host/posix/ready.h): readied with its batch,
// or when it is opened.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "host/host.h"
#include "host/posix/folders.h"
#include "host/posix/ready.h"
#include "host/posix/resolve.h"

struct OpenedFile {
  int fd;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
  bool checked;       // found by fstat to be a regular file still
  bool failed;        // a copy that could not be readied: reading it fails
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

int open_once(const FindEntry& entry) {
  if (entry.folder) {
    const int dirfd = folder_fd(entry.folder.get());
    return dirfd < 0 ? -1 : openat(dirfd, entry.name.c_str(), OPEN_FLAGS);
  }
  return open_real(entry.location, OPEN_FLAGS);
}

// Opens what the lookup `entry` found; out of descriptors, again after the
// folders no search reads through were closed. Notes whether it failed for
// want of descriptors.
int open_found(const FindEntry& entry) {
  note_lack(false);
  if ((entry.attributes & ATTRIBUTE_DIRECTORY) || (!entry.folder && entry.location.empty())) return -1;
  errno = 0;
  int fd = open_once(entry);
  if (fd < 0 && out_of_descriptors()) {
    release_folders();
    errno = 0;
    fd = open_once(entry);
  }
  if (fd < 0) note_lack(out_of_descriptors());
  return fd;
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

OpenedFile* open_for_reading(const FindEntry& entry, ReadFrom from) {
  const int fd = open_found(entry);
  if (fd < 0) return nullptr;
  OpenedFile* file = new OpenedFile{fd, entry.size, 0, false, false, entry.id};
  if (from == READ_FROM_DISK) {
    // The file opened is the one readied, or not: asked of the descriptor.
    struct stat st;
    file->checked = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    file->failed = !file->checked || !ready_when_opened(fd, st);
  }
  if (entry.size >= SEQUENTIAL_FROM) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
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
  if (file->failed) return false;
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

// Files held open at once while a batch is readied: their reads are set up
// meanwhile (closing each at once costs more), within a bound that leaves
// descriptors for the folders: 32, or an eighth of the process's limit.
size_t held_at_most() {
  const size_t eighth = descriptor_limit() / 8;
  return eighth < 1 ? 1 : eighth > 32 ? 32 : eighth;
}

void close_all(std::vector<int>& held) {
  for (const int fd : held) close(fd);
  held.clear();
}

}  // namespace

void prepare_reading(const std::vector<PlannedRead>& reads) {
  start_readying();
  const size_t most = held_at_most();
  std::vector<int> held;
  held.reserve(most);
  for (const PlannedRead& read : reads) {
    int fd = open_found(read.entry);
    if (fd < 0 && errno == EMFILE && !held.empty()) {
      close_all(held);
      fd = open_found(read.entry);
    }
    // A copy not opened here is readied when the comparison opens it.
    if (fd < 0) continue;
    if (read.from == READ_FROM_DISK) ready_copy(fd);
    if (read.readAhead) posix_fadvise(fd, 0, ADVISED_BYTES, POSIX_FADV_WILLNEED);
    held.push_back(fd);
    if (held.size() == most) close_all(held);
  }
  close_all(held);
}
