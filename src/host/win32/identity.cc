#include "host/win32/identity.h"

FileId file_id(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return FileId();
  return FileId{info.dwVolumeSerialNumber, (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool known_and_equal(const FileId& a, const FileId& b) {
  return a.volume != 0 && a.index != 0 && a.volume == b.volume && a.index == b.index;
}
