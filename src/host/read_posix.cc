// Reading files for comparison on POSIX: read(2) on the descriptor straight
// into the comparison's buffers, and advice to the kernel when a batch's
// files must come from the disk. Also the program's text output.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "host/host.h"
#include "host/posix_path.h"
#include "host/resolve.h"

struct OpenedFile {
  int fd;
};

namespace {

// Opened without blocking, so that a FIFO put in a file's place cannot hang
// the run. The flag stays: it has no effect on a regular file, the only kind
// that is read, and clearing it would cost a system call per file.
const int OPEN_FLAGS = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Files from this size on get sequential read-ahead advice.
const uint64_t SEQUENTIAL_FROM = 1 << 20;

// Opens the file that `text` names and gives its size; -1 when it is no
// regular file or cannot be opened. A file just looked up is opened by the
// stored path that lookup found; any other is looked up first.
int open_regular(const std::string& text, uint64_t& size) {
  std::string real;
  if (!take_recent(text, real, size)) {
    Resolved found;
    if (!resolve_path(text, found) || !take_recent(text, real, size)) return -1;  // none, or no regular file
  }
  if (real.size() < PATH_MAX) return open(real.c_str(), OPEN_FLAGS);
  return open_walked(text, OPEN_FLAGS);
}

}  // namespace

OpenedFile* open_for_reading(const std::string& path) {
  uint64_t size = 0;
  const int fd = open_regular(path, size);
  if (fd < 0) return nullptr;
  if (size >= SEQUENTIAL_FROM) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return new OpenedFile{fd};
}

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // One read: on a regular file, a read shorter than asked ends the file.
  ssize_t got;
  do {
    got = read(file->fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return false;
  count = static_cast<size_t>(got);
  return true;
}

void close_file(OpenedFile* file) {
  close(file->fd);
  delete file;
}

// ----- Advice ----------------------------------------------------------------

namespace {

// How much of each file the advice asks for: all of a small file, the head
// of a large one, whose reading then keeps the kernel's read-ahead going.
const off_t ADVISED_BYTES = 1 << 20;

// Opens the file at `path` for a probe or for advice: tried as spelled first,
// which is one opening; resolved only when that fails. -1 when it is no
// regular file.
int open_to_advise(const std::string& path) {
  std::string direct;
  const int fd = direct_path(path, direct) ? open(direct.c_str(), OPEN_FLAGS) : -1;
  if (fd >= 0) return fd;
  Resolved found;
  if (!resolve_path(path, found) || !S_ISREG(found.st.st_mode) || found.real.size() >= PATH_MAX) return -1;
  return open(found.real.c_str(), OPEN_FLAGS);
}

}  // namespace

ReadWait reading_would_wait(const std::string& path) {
  const int fd = open_to_advise(path);
  if (fd < 0) return READ_UNKNOWN;
  char byte;
  iovec one = {&byte, 1};
  const ssize_t got = preadv2(fd, &one, 1, 0, RWF_NOWAIT);
  const int error = errno;
  close(fd);
  if (got == 1) return READ_READY;
  return got < 0 && error == EAGAIN ? READ_WAITS : READ_UNKNOWN;
}

void advise_reading(const std::vector<std::string>& paths) {
  // The files stay open until all are advised: closing each at once, while
  // its read is being set up, costs more here.
  std::vector<int> opened;
  opened.reserve(paths.size());
  for (const std::string& path : paths) {
    const int fd = open_to_advise(path);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, ADVISED_BYTES, POSIX_FADV_WILLNEED);
    opened.push_back(fd);
  }
  for (const int fd : opened) close(fd);
}

// ----- Output ------------------------------------------------------------------

void prepare_output() {
  if (isatty(STDOUT_FILENO)) setvbuf(stdout, nullptr, _IONBF, 0);
}

bool write_text(FILE* stream, const std::string& text) {
  return fwrite(text.data(), 1, text.size(), stream) == text.size() && !ferror(stream);
}
