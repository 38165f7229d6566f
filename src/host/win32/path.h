// Paths and names as the Windows host reads them, for its search and its
// reading alike.
#pragma once

#include <string>

// Whether `path` begins with `\\?\`, which Windows takes literally: no
// trailing dot or blank is dropped, no `.` or `..` read, no device found.
bool is_literal(const std::string& path);

// Whether the last component of `path` names a device (NUL, CON, AUX, PRN,
// COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript 1, 2 or 3,
// CONIN$, CONOUT$), which Windows finds in every directory and with any
// extension, unless the path is literal. A device is no file.
bool names_device(const std::string& path);
