// Reading files for comparison on Windows, with CreateFileW and ReadFile:
// shared reading and writing by others, sequential scan, and each file
// opened through the literal path that its lookup gave.
//
// A copy is read past the system's cache (FILE_FLAG_NO_BUFFERING), so that
// its bytes come from its disk, not from what memory still holds of the
// copying: in whole blocks of BLOCK_BYTES at offsets that are multiples of
// it, into a buffer of its own aligned to the page, which serves the
// comparison's blocks. A volume that refuses to be read so is read through
// the cache.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "host/host.h"
#include "host/win32/identity.h"
#include "host/win32/path.h"

namespace {

// A multiple of every sector size (512 to 4096 bytes), and of the page.
const DWORD BLOCK_BYTES = 1 << 16;

// The block of the copy closed last, kept for the next: pairs are read one
// at a time, and most copies are small.
unsigned char* spareBlock = nullptr;

unsigned char* take_block() {
  unsigned char* block = spareBlock;
  spareBlock = nullptr;
  if (!block) {
    block = static_cast<unsigned char*>(VirtualAlloc(nullptr, BLOCK_BYTES, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  return block;
}

void give_back(unsigned char* block) {
  if (!block) return;
  if (spareBlock) {
    VirtualFree(block, 0, MEM_RELEASE);
  } else {
    spareBlock = block;
  }
}

}  // namespace

struct OpenedFile {
  HANDLE handle;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
  // Read past the cache: the block read last, and how much of it the
  // comparison has taken.
  unsigned char* block;
  DWORD blockBytes;
  DWORD blockTaken;
  bool ended;  // a short block was read: the next offset would not be aligned
};

namespace {

HANDLE open_file(const std::string& location, DWORD flags) {
  return CreateFileW(to_wide(location).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

// Reads up to `size` bytes at the file's position into `buffer`, as many as
// there are; false when a read failed.
bool read_up_to(HANDLE handle, unsigned char* buffer, DWORD size, DWORD& got) {
  got = 0;
  while (got < size) {
    DWORD read = 0;
    if (!ReadFile(handle, buffer + got, size - got, &read, nullptr)) return false;
    if (read == 0) break;
    got += read;
  }
  return true;
}

// The comparison's next `size` bytes from a file read past the cache,
// through its own block.
bool read_through_block(OpenedFile* file, unsigned char* buffer, size_t size, size_t& count) {
  while (count < size) {
    if (file->blockTaken == file->blockBytes) {
      // A whole block at a time, at a multiple of it, in one read: a read
      // past the cache gives fewer bytes only where the file ends, and
      // Windows refuses one at the unaligned offset after them.
      if (file->ended) break;
      file->blockBytes = 0;
      if (!ReadFile(file->handle, file->block, BLOCK_BYTES, &file->blockBytes, nullptr)) return false;
      file->blockTaken = 0;
      file->ended = file->blockBytes < BLOCK_BYTES;
      if (file->blockBytes == 0) break;
    }
    const size_t taken = std::min<size_t>(size - count, file->blockBytes - file->blockTaken);
    memcpy(buffer + count, file->block + file->blockTaken, taken);
    file->blockTaken += static_cast<DWORD>(taken);
    count += taken;
  }
  return true;
}

}  // namespace

OpenedFile* open_for_reading(const FindEntry& entry, ReadFrom from) {
  if ((entry.attributes & ATTRIBUTE_DIRECTORY) || entry.location.empty() || names_device(entry.location)) {
    return nullptr;
  }
  // Without backup semantics CreateFileW refuses a directory. What it
  // opened must be a disk file, not a device or a pipe.
  HANDLE handle = INVALID_HANDLE_VALUE;
  unsigned char* block = nullptr;
  if (from == READ_FROM_DISK) {
    block = take_block();
    if (block) handle = open_file(entry.location, FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    give_back(block);
    block = nullptr;
    handle = open_file(entry.location, FILE_FLAG_SEQUENTIAL_SCAN);
  }
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    give_back(block);
    return nullptr;
  }
  return new OpenedFile{handle, entry.size, 0, block, 0, 0, false};
}

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // Reads on until `size` bytes, the end, or a failure. A file that ends
  // before the size its lookup gave was cut or replaced since.
  count = 0;
  unsigned char* bytes = static_cast<unsigned char*>(buffer);
  if (file->block) {
    if (!read_through_block(file, bytes, size, count)) return false;
  } else {
    DWORD got = 0;
    if (!read_up_to(file->handle, bytes, static_cast<DWORD>(size), got)) return false;
    count = got;
  }
  file->done += count;
  return count == size || file->done >= file->expected;
}

void close_file(OpenedFile* file) {
  CloseHandle(file->handle);
  give_back(file->block);
  delete file;
}

bool same_file(OpenedFile* a, OpenedFile* b) {
  // Asked of the handles the comparison reads.
  return same_identity(a->handle, b->handle);
}

const bool READING_PREPARED = false;

ReadWait reading_would_wait(const FindEntry&) { return READ_UNKNOWN; }

void prepare_reading(const std::vector<PlannedRead>&) {
  // Nothing to do: a copy is read past the cache when it is opened, and
  // Windows reads ahead on its own.
}
