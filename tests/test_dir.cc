#include "test_dir.h"

#include <fstream>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Scratch directories are removed when the process ends, not when their test
// does: a directory made later could take the inode of one removed, and the
// host recognises the directories whose listings it keeps by their inodes.
struct Removals {
  std::vector<fs::path> paths;
  ~Removals() {
    std::error_code ignored;
    for (const fs::path& path : paths) fs::remove_all(path, ignored);
  }
};
Removals removals;

}  // namespace

ScratchDir::ScratchDir() : previous(fs::current_path()) {
  std::random_device random;
  path = fs::temp_directory_path() / ("kestro-test-" + std::to_string(random()));
  fs::create_directories(path);
  fs::current_path(path);
}

ScratchDir::~ScratchDir() {
  fs::current_path(previous);
  removals.paths.push_back(path);
}

void write_file(const std::string& path, const std::string& content) {
  const fs::path file(path);
  if (file.has_parent_path()) fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

void make_dir(const std::string& path) { fs::create_directories(path); }
