// Makes the next read of the given files come from the disk: writes out their
// dirty pages (sync_file_range), then asks the kernel to drop them from the
// page cache with posix_fadvise(POSIX_FADV_DONTNEED). A directory is walked,
// and its own pages are dropped too. Needs no privilege; inodes and
// directory entries stay cached.
//
//   drop_pages PATH...
//
// A directory is walked by entering it, one folder at a time, so that no
// path grows with the depth: trees thousands of folders deep are walked
// too, with a flat number of descriptors.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool failed = false;

void complain(const std::string& what, int error) {
  fprintf(stderr, "drop_pages: %s: %s\n", what.c_str(), strerror(error));
  failed = true;
}

// Drops the pages of the file or directory `name`, relative to the current
// directory.
void drop(const char* name) {
  const int fd = open(name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A file removed since its folder was listed (row 10's folder changes
    // all the while) has no pages left to drop.
    if (errno != ENOENT) complain(name, errno);
    return;
  }
  // Dirty pages cannot be dropped: write them out first, and wait for them;
  // the disk's own cache need not be flushed, which costs a clean file as
  // much as fdatasync writing it.
  int error = sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                            SYNC_FILE_RANGE_WAIT_AFTER) == 0 || errno == ESPIPE || errno == EINVAL
                  ? 0
                  : errno;
  if (error == 0) error = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  if (error != 0) complain(name, error);
  close(fd);
}

// Drops the pages of every file below the current directory, then its own.
void drop_tree() {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  DIR* dir = opendir(".");
  if (!dir) {
    complain("a folder", errno);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      folders.push_back(name);
    } else if (S_ISREG(st.st_mode)) {
      files.push_back(name);
    }
  }
  closedir(dir);
  for (const std::string& name : files) drop(name.c_str());
  for (const std::string& name : folders) {
    if (chdir(name.c_str()) != 0) {
      complain(name, errno);
      continue;
    }
    drop_tree();
    if (chdir("..") != 0) {
      complain("..", errno);
      return;
    }
  }
  drop(".");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: drop_pages PATH...\n");
    return 2;
  }
  const int start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 1; i < argc; ++i) {
    struct stat st;
    if (lstat(argv[i], &st) != 0) {
      complain(argv[i], errno);
    } else if (S_ISDIR(st.st_mode) && chdir(argv[i]) == 0) {
      drop_tree();
    } else {
      drop(argv[i]);
    }
    if (fchdir(start) != 0) complain("the starting folder", errno);
  }
  return failed ? 1 : 0;
}
