// Reading files for comparison on Windows, with CreateFileW and ReadFile:
// shared reading and writing by others, sequential scan, and each file
// opened through the literal path that its lookup gave.
#include <windows.h>

#include "host/host.h"
#include "host/win32/identity.h"
#include "host/win32/path.h"

struct OpenedFile {
  HANDLE handle;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
};

OpenedFile* open_for_reading(const FindEntry& entry) {
  if ((entry.attributes & ATTRIBUTE_DIRECTORY) || entry.location.empty() || names_device(entry.location)) {
    return nullptr;
  }
  // Without backup semantics CreateFileW refuses a directory. What it
  // opened must be a disk file, not a device or a pipe.
  const HANDLE handle = CreateFileW(to_wide(entry.location).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return nullptr;
  }
  return new OpenedFile{handle, entry.size, 0};
}

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // Reads on until `size` bytes, the end, or a failure. A file that ends
  // before the size its lookup gave was cut or replaced since.
  count = 0;
  while (count < size) {
    DWORD got = 0;
    if (!ReadFile(file->handle, static_cast<char*>(buffer) + count, static_cast<DWORD>(size - count), &got,
                  nullptr)) {
      return false;
    }
    if (got == 0) break;
    count += got;
  }
  file->done += count;
  return count == size || file->done >= file->expected;
}

void close_file(OpenedFile* file) {
  CloseHandle(file->handle);
  delete file;
}

bool same_file(OpenedFile* a, OpenedFile* b) {
  // One query per opened file, on the handles the comparison reads.
  return known_and_equal(file_id(a->handle), file_id(b->handle));
}

ReadWait reading_would_wait(const FindEntry&) { return READ_UNKNOWN; }

void advise_reading(const std::vector<FindEntry>&) {
  // Nothing to do: Windows reads ahead on its own.
}
