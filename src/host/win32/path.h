// Paths and names as the Windows host reads them, for its search and its
// reading alike, and the one place where text crosses between the
// program's UTF-8 and the UTF-16 of Windows' wide functions.
//
// Every lookup and every opening goes through an absolute `\\?\` path
// (`\\?\UNC\server\share\` for a network path): Windows takes such a path
// as it stands and puts no length limit on it, on every version from 7 on,
// with no registry setting.
#pragma once

#include <string>

// `text` (UTF-8) as UTF-16; a byte that is no UTF-8 becomes U+FFFD.
std::wstring to_wide(const std::string& text);

// The UTF-8 of `text`, which ends at its first zero unit. False when UTF-8
// cannot carry it exactly: it holds an unpaired surrogate (which NTFS names
// may), or U+FFFD, which Wine gives for bytes that are no UTF-8 and which
// would stand for another file's name. `out` then holds it with U+FFFD in
// the place of what could not be carried.
bool from_wide(const wchar_t* text, std::string& out);

// Whether `path` begins with `\\?\`, which Windows takes literally: no
// trailing dot or blank is dropped, no `.` or `..` read, and a device name
// in a folder (`\\?\c:\x\NUL`) is a file's name. (`\\?\NUL` itself is the
// device: what is opened must still be a disk file.)
bool is_literal(const std::string& path);

// Whether the last component of `path` names a device (NUL, CON, AUX, PRN,
// COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript 1, 2 or 3,
// CONIN$, CONOUT$), which Windows finds in every directory and with any
// extension, unless the path is literal. A device is no file.
bool names_device(const std::string& path);

// `path` as an absolute `\\?\` path, read as Windows reads it (the current
// directory before a relative path, `.` and `..`, trailing dots and blanks
// dropped); a `\\?\` path as it stands. Empty for an empty path, and when
// Windows cannot make it absolute or it names a device.
std::wstring literal_path(const std::string& path);

// The directory `dir` (empty for the current one, a drive prefix, or a path
// ending in a separator) as a literal path ending in `\`. Answers are kept
// for the last few directories asked about, each for the current directory
// it was made in. Empty as for literal_path.
const std::wstring& literal_directory(const std::string& dir);
