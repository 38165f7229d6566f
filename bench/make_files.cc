// Makes the benchmark's small-file workloads: COUNT files of 1 to 16 KiB in
// SOURCE and identical copies in COPY. With "mixed", source names mix upper
// and lower case and each copy stores its name with the case swapped; with
// "kept", names like Photo_000001.JPG and notes-000002.txt are copied with
// their case kept, as copy tools do; with "tree", the files lie ten to a
// folder in folders three levels deep (10 by 10 by COUNT / 1,000).
//
//   make_files SOURCE COPY COUNT lower|mixed|kept|tree
#include <errno.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The folder below SOURCE or COPY that holds file `index`, with its trailing
// `/`; empty but in a tree.
std::string folder_of(unsigned long index, unsigned long count, const std::string& mode) {
  if (mode != "tree") return "";
  const unsigned long leaf = index / 10;
  const unsigned long third = count / 1000 > 0 ? count / 1000 : 1;
  char folder[64];
  snprintf(folder, sizeof folder, "d%02lu/d%02lu/d%04lu/", leaf / (10 * third) % 10, leaf / third % 10, leaf % third);
  return folder;
}

// Makes the folders of `path` below `root`, each once.
bool make_folders(const std::string& root, const std::string& path) {
  for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = root + "/" + path.substr(0, slash);
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string file_name(unsigned long index, const std::string& mode) {
  char name[32];
  if (mode == "kept") {
    snprintf(name, sizeof name, index % 2 ? "notes-%06lu.txt" : "Photo_%06lu.JPG", index);
  } else {
    snprintf(name, sizeof name, mode == "mixed" ? "Doc%07lu.Txt" : "doc%07lu.txt", index);
  }
  return name;
}

std::string swap_case(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

bool write_file(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: make_files SOURCE COPY COUNT lower|mixed|kept|tree\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::string copy = argv[2];
  const unsigned long count = strtoul(argv[3], nullptr, 10);
  const std::string mode = argv[4];
  const bool swapped = mode == "mixed";
  mkdir(source.c_str(), 0755);
  mkdir(copy.c_str(), 0755);
  unsigned long long state = 88172645463325252ull;
  std::string bytes;
  for (unsigned long i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    bytes.resize(1024 + state % (15 * 1024 + 1));
    for (size_t j = 0; j < bytes.size(); ++j) bytes[j] = static_cast<char>((state >> (j % 56)) + j);
    const std::string folder = folder_of(i, count, mode);
    const std::string name = folder + file_name(i, mode);
    if (!make_folders(source, folder) || !make_folders(copy, folder) || !write_file(source + "/" + name, bytes) ||
        !write_file(copy + "/" + (swapped ? swap_case(name) : name), bytes)) {
      perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
