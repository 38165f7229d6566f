// Makes the next read of the given files come from the disk: writes out their
// dirty pages, then asks the kernel to drop them from the page cache with
// posix_fadvise(POSIX_FADV_DONTNEED). A directory is walked, and its own
// pages are dropped too. Needs no privilege; inodes and directory entries
// stay cached.
//
//   drop_pages PATH...
#include <fcntl.h>
#include <ftw.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool failed = false;

int drop(const char* path, const struct stat*, int type, struct FTW*) {
  if (type != FTW_F && type != FTW_D && type != FTW_DP) return 0;  // links, unreadable
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    perror(path);
    failed = true;
    return 0;
  }
  // Dirty pages cannot be dropped: write them out first.
  int error = fdatasync(fd) == 0 ? 0 : errno;
  if (error == 0) error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  if (error != 0) {
    fprintf(stderr, "%s: %s\n", path, strerror(error));
    failed = true;
  }
  close(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: drop_pages PATH...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    // FTW_DEPTH: a directory's own pages go after its entries were read.
    if (nftw(argv[i], drop, 32, FTW_PHYS | FTW_DEPTH) != 0) {
      perror(argv[i]);
      failed = true;
    }
  }
  return failed ? 1 : 0;
}
