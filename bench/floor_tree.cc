// The floor of comparing a tree with its copy: per pair only the calls that
// a comparison cannot do without (open, size, read, close, for each file)
// and each source folder listed once; the copy's folders are not listed.
// Exits 0 when every file has an identical copy, 1 otherwise.
//
//   floor_tree SOURCE COPY
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const size_t BLOCK = 65024;
char sourceBlock[BLOCK];
char copyBlock[BLOCK];
bool allSame = true;

// The whole file at `path` read into `block` in blocks, compared as it goes
// with `other`'s blocks; false when a file is missing or they differ.
bool same_files(const std::string& source, const std::string& copy) {
  const int a = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  const int b = open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat sa;
  struct stat sb;
  bool same = a >= 0 && b >= 0 && fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_size == sb.st_size;
  while (same) {
    const ssize_t ga = read(a, sourceBlock, BLOCK);
    const ssize_t gb = read(b, copyBlock, BLOCK);
    if (ga != gb || ga < 0 || memcmp(sourceBlock, copyBlock, static_cast<size_t>(ga)) != 0) same = false;
    if (ga <= 0) break;
  }
  if (a >= 0) close(a);
  if (b >= 0) close(b);
  return same;
}

void walk(const std::string& source, const std::string& copy) {
  DIR* dir = opendir(source.c_str());
  if (!dir) {
    allSame = false;
    return;
  }
  std::vector<std::string> folders;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type == DT_DIR) {
      folders.push_back(name);
    } else if (!same_files(source + "/" + name, copy + "/" + name)) {
      allSame = false;
    }
  }
  closedir(dir);
  for (const std::string& name : folders) walk(source + "/" + name, copy + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: floor_tree SOURCE COPY\n");
    return 2;
  }
  walk(argv[1], argv[2]);
  return allSame ? 0 : 1;
}
