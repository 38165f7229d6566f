// Reading files for comparison on Windows, with the C runtime's fopen and
// fread.
#include <io.h>
#include <windows.h>

#include "host/host.h"
#include "host/win32/path.h"

struct OpenedFile {
  FILE* stream;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
};

OpenedFile* open_for_reading(const FindEntry& entry) {
  if ((entry.attributes & ATTRIBUTE_DIRECTORY) || entry.location.empty() || names_device(entry.location)) {
    return nullptr;
  }
  // The C runtime opens with shared reading and writing, and refuses a
  // directory. What it opened must be a disk file, not a device.
  FILE* stream = fopen(entry.location.c_str(), "rb");
  if (!stream) return nullptr;
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) != FILE_TYPE_DISK) {
    fclose(stream);
    return nullptr;
  }
  setvbuf(stream, nullptr, _IONBF, 0);
  return new OpenedFile{stream, entry.size, 0};
}

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // fread reads on until it has `size` bytes, the end, or a failure. A file
  // that ends before the size its lookup gave was cut or replaced since.
  count = fread(buffer, 1, size, file->stream);
  file->done += count;
  if (ferror(file->stream)) return false;
  return count == size || file->done >= file->expected;
}

void close_file(OpenedFile* file) {
  fclose(file->stream);
  delete file;
}

ReadWait reading_would_wait(const FindEntry&) { return READ_UNKNOWN; }

void advise_reading(const std::vector<FindEntry>&) {
  // Nothing to do: Windows reads ahead on its own.
}
