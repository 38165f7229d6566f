#include "host/win32/identity.h"

#include <winternl.h>

namespace {

typedef NTSTATUS(NTAPI* QueryInformationFile)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);

// NtQueryInformationFile from ntdll, which every process has loaded; null
// where it cannot be found, and the indexes are then asked the slow way.
QueryInformationFile query_information() {
  static const QueryInformationFile query = reinterpret_cast<QueryInformationFile>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  return query;
}

// The file index alone; false when Windows does not tell it.
bool file_index(HANDLE handle, uint64_t& index) {
  const QueryInformationFile query = query_information();
  if (!query) return false;
  IO_STATUS_BLOCK status;
  FILE_INTERNAL_INFORMATION internal;
  if (query(handle, &status, &internal, sizeof internal, FileInternalInformation) < 0) return false;
  index = static_cast<uint64_t>(internal.IndexNumber.QuadPart);
  return true;
}

// The identity of what `handle` opened; unknown when Windows does not tell.
FileId file_id(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return FileId();
  return FileId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool known_and_equal(const FileId& a, const FileId& b) {
  return a.volume != 0 && a.index != 0 && a.volume == b.volume && a.index == b.index;
}

}  // namespace

bool same_identity(HANDLE a, HANDLE b) {
  uint64_t first = 0;
  uint64_t second = 0;
  // Two different known indexes are two files, whatever their volumes.
  if (file_index(a, first) && file_index(b, second) && first != 0 && second != 0 && first != second) {
    return false;
  }
  return known_and_equal(file_id(a), file_id(b));
}
