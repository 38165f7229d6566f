// A floor for what a disk delivers of two trees: one thread lists both
// trees, and 32 threads read every file it finds (open, read to the end,
// close) as soon as it is listed, comparing nothing, as
// `find A B -type f -print0 | xargs -0 -P 32 cat` does without the
// processes.
//
//   floor_readers TREE...
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const unsigned READERS = 32;

std::mutex lock;
std::condition_variable listed;
std::deque<std::string> files;
bool listingDone = false;

void list(const std::string& dir) {
  DIR* stream = opendir(dir.c_str());
  if (!stream) return;
  std::vector<std::string> below;
  while (const dirent* entry = readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    if (entry->d_type == DT_DIR) {
      below.push_back(path);
    } else if (entry->d_type == DT_REG) {
      std::lock_guard<std::mutex> guard(lock);
      files.push_back(path);
      listed.notify_one();
    }
  }
  closedir(stream);
  for (const std::string& path : below) list(path);
}

void read_files() {
  static thread_local char block[1 << 16];
  for (;;) {
    std::string path;
    {
      std::unique_lock<std::mutex> guard(lock);
      listed.wait(guard, [] { return !files.empty() || listingDone; });
      if (files.empty()) return;
      path = std::move(files.front());
      files.pop_front();
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    while (read(fd, block, sizeof block) > 0) {
    }
    close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::thread> readers;
  for (unsigned i = 0; i < READERS; ++i) readers.emplace_back(read_files);
  for (int i = 1; i < argc; ++i) list(argv[i]);
  {
    std::lock_guard<std::mutex> guard(lock);
    listingDone = true;
  }
  listed.notify_all();
  for (std::thread& reader : readers) reader.join();
  return 0;
}
