// Which file of the file system a handle is, on Windows: the volume's
// serial number and the file's index, for a file or a folder alike.
#pragma once

#include <windows.h>

#include "host/host.h"

// Whether two handles opened one file: both identities known, and equal.
// A volume serial number or a file index of 0, as some network shares
// give, proves nothing. The file indexes are asked first, which is cheap;
// the volumes only when the indexes agree, since GetFileInformationByHandle
// costs far more than a comparison's small files under Wine.
bool same_identity(HANDLE a, HANDLE b);
