// Which file of the file system a handle is, on Windows: the volume's
// serial number and the file's index, as GetFileInformationByHandle gives
// them for a file or a folder alike.
#pragma once

#include <windows.h>

#include "host/host.h"

// The identity of what `handle` opened; unknown when Windows does not tell.
FileId file_id(HANDLE handle);

// Whether two identities are known, and the same. A volume serial number
// or a file index of 0, as some network shares give, proves nothing.
bool known_and_equal(const FileId& a, const FileId& b);
