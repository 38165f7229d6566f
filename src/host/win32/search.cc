// The directory search on Windows, on FindFirstFileA, FindNextFileA and
// FindClose. The program's manifest sets the process code page to UTF-8, so
// the ANSI functions take and give UTF-8 names (Windows 10 1903 and later,
// and Wine).
//
// Windows matches more than a name: a search or a lookup also finds an
// entry through its 8.3 short name, and a path is read without the trailing
// dots and blanks of its last component. So this host takes from Windows
// only the entries whose long name is the one sought:
//  - a wildcard search lists the whole directory (`dir\*`) and keeps, in the
//    host's order, the entries whose long name the program's own matcher
//    (host/wildcard.h) takes, as on POSIX;
//  - a stored name is looked up through an absolute `\\?\` path, which
//    Windows takes as it stands, and only when that finds nothing, as
//    Windows reads it; either way an entry counts only under its long name;
//  - a path typed on the command line (find_first of a plain name) is read
//    as Windows reads it, short names included; one that ends in a
//    separator, a root or a drive prefix alone names a directory, which
//    GetFileAttributesExA finds where FindFirstFileA does not.
// Entries for `.` and `..` are never given by a wildcard search, and
// devices are never found.
#include <windows.h>

#include <cstring>

#include "host/ascii.h"
#include "host/host.h"
#include "host/wildcard.h"
#include "host/win32/path.h"

struct FindSearch {
  HANDLE handle;             // null for the lookup of a plain name
  std::string pattern;       // the last component, for the program's matcher
  std::u16string units;      // the same, folded, for names beyond ASCII
  std::string literalDir;    // the directory as an absolute `\\?\` path
};

namespace {

// Every search for a plain name: it gave its one entry and holds nothing.
FindSearch singleSearch = {nullptr, std::string(), std::u16string(), std::string()};

const char LITERAL_PREFIX[] = "\\\\?\\";

// Whole seconds since 1970 (UTC) from a FILETIME, which counts 100 ns ticks
// since 1601; TIME_UNKNOWN for a zero time, which the host gives when it
// has none.
int64_t seconds_since_1970(const FILETIME& time) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  if (ticks == 0) return TIME_UNKNOWN;
  const int64_t TICKS_PER_SECOND = 10000000;
  const int64_t SECONDS_1601_TO_1970 = 11644473600;
  return static_cast<int64_t>(ticks / TICKS_PER_SECOND) - SECONDS_1601_TO_1970;
}

void fill_entry(const WIN32_FIND_DATAA& data, const std::string& location, FindEntry& entry) {
  entry.attributes = data.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : data.dwFileAttributes;
  entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.writeTime = seconds_since_1970(data.ftLastWriteTime);
  entry.name = data.cFileName;
  entry.location = location;
}

bool is_dot_or_dot_dot(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

bool is_ascii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The UTF-16 units of a UTF-8 name, upper-cased as Windows upper-cases
// them for comparing names.
std::u16string folded_units(const std::string& name) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), &wide[0], length);
    CharUpperBuffW(&wide[0], static_cast<DWORD>(length));
  }
  return std::u16string(wide.begin(), wide.end());
}

// Whether two long names are the same name, ignoring case.
bool same_name(const std::string& a, const std::string& b) {
  if (is_ascii(a) && is_ascii(b)) return to_upper_ascii(a) == to_upper_ascii(b);
  return folded_units(a) == folded_units(b);
}

bool matches(const FindSearch& search, const std::string& name) {
  if (is_ascii(name) && is_ascii(search.pattern)) return wildcard_match(search.pattern, name);
  return wildcard_match_units(search.units, folded_units(name));
}

// Where the last component of `path` begins: after its last `\` or `/`, or
// after a drive prefix.
size_t last_component_start(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The directory `dir` (empty, a drive prefix, or ending in a separator) as
// an absolute `\\?\` path ending in `\`, read as Windows reads it; a `\\?\`
// directory as it stands. Empty when Windows cannot make it absolute.
std::string make_literal(const std::string& dir) {
  if (is_literal(dir)) return dir.empty() || dir.back() == '\\' ? dir : dir + '\\';
  const std::string text = dir.empty() ? "." : dir;
  const DWORD size = GetFullPathNameA(text.c_str(), 0, nullptr, nullptr);
  std::string full(size, '\0');
  const DWORD length = size ? GetFullPathNameA(text.c_str(), size, &full[0], nullptr) : 0;
  full.resize(length < size ? length : 0);
  if (full.empty()) return full;
  if (full.compare(0, 4, "\\\\.\\") == 0) {
    full.erase(0, 4);  // \\.\c:\x, the device namespace: a drive path there
    if (full.size() < 3 || full[1] != ':' || full[2] != '\\') return std::string();
  } else if (full.compare(0, 2, "\\\\") == 0) {
    full = "UNC" + full.substr(1);  // \\server\share
  }
  if (full.back() != '\\') full += '\\';
  return LITERAL_PREFIX + full;
}

// The current directory, on which the answer for a relative directory rests.
std::string current_directory() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  std::string current(size, '\0');
  const DWORD length = size ? GetCurrentDirectoryA(size, &current[0]) : 0;
  current.resize(length < size ? length : 0);
  return current;
}

// make_literal, for the last few directories asked about: the comparison
// asks about the source's and the destination's in turn. An answer is
// taken again only for the same current directory.
const std::string& literal_directory(const std::string& dir) {
  struct Known {
    std::string current;
    std::string dir;
    std::string literal;
  };
  static Known known[4];
  static size_t next = 0;
  const std::string current = current_directory();
  for (const Known& entry : known) {
    if (!entry.literal.empty() && entry.dir == dir && entry.current == current) return entry.literal;
  }
  Known& slot = known[next];
  next = (next + 1) % 4;
  slot.current = current;
  slot.dir = dir;
  slot.literal = make_literal(dir);
  return slot.literal;
}

// Whether the ANSI functions gave `name` exactly: a name that UTF-8 cannot
// carry (a lone surrogate on NTFS, bytes that are no UTF-8 under Wine) comes
// back with U+FFFD in its place, and would stand for another file's name.
bool given_exactly(const char* name) { return strstr(name, "\xEF\xBF\xBD") == nullptr; }

// Looks `path` up and takes its entry only under the long name `name`.
bool look_up_as(const std::string& path, const std::string& name, FindEntry& entry) {
  WIN32_FIND_DATAA data;
  const HANDLE handle = FindFirstFileA(path.c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  if (!given_exactly(data.cFileName) || !same_name(data.cFileName, name)) return false;  // a short name, say
  fill_entry(data, path, entry);
  return true;
}

// A path with no last component (ending in a separator, a root, a drive
// prefix alone), which FindFirstFileA does not find: the directory it names,
// if it names one.
bool find_directory(const std::string& path, FindEntry& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  entry.attributes = data.dwFileAttributes;
  entry.size = 0;
  entry.writeTime = seconds_since_1970(data.ftLastWriteTime);
  entry.name = path;
  entry.location = path;
  return true;
}

// The next entry of a wildcard search, from `data` on, that is no `.` or
// `..` and whose long name matches.
bool next_match(FindSearch* search, WIN32_FIND_DATAA& data, bool first, FindEntry& entry) {
  if (!first && !FindNextFileA(search->handle, &data)) return false;
  do {
    if (is_dot_or_dot_dot(data.cFileName) || !matches(*search, data.cFileName)) continue;
    // A name the ANSI functions could not give exactly is still listed: its
    // lookup then fails, and the pair is reported, not skipped.
    fill_entry(data, search->literalDir.empty() ? std::string() : search->literalDir + data.cFileName, entry);
    return true;
  } while (FindNextFileA(search->handle, &data));
  return false;
}

}  // namespace

bool is_literal(const std::string& path) { return path.compare(0, 4, LITERAL_PREFIX) == 0; }

bool names_device(const std::string& path) {
  if (is_literal(path)) return false;
  const size_t separator = path.find_last_of("\\/:");
  std::string base = path.substr(separator == std::string::npos ? 0 : separator + 1);
  base = to_upper_ascii(base.substr(0, base.find('.')));
  const size_t end = base.find_last_not_of(' ');
  base.resize(end == std::string::npos ? 0 : end + 1);
  if (base == "NUL" || base == "CON" || base == "AUX" || base == "PRN" || base == "CONIN$" ||
      base == "CONOUT$") {
    return true;
  }
  if (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0) return false;
  const std::string number = base.substr(3);
  return (number.size() == 1 && number[0] >= '1' && number[0] <= '9') || number == "\xC2\xB9" ||
         number == "\xC2\xB2" || number == "\xC2\xB3";  // the superscripts, in UTF-8
}

FindSearch* find_first(const std::string& pattern, FindEntry& entry) {
  const size_t start = last_component_start(pattern);
  const std::string last = pattern.substr(start);
  WIN32_FIND_DATAA data;
  if (last.empty() || last == "." || last == "..") {
    return find_directory(pattern, entry) ? &singleSearch : nullptr;
  }
  // `<`, `>` and `"` are wildcards to Windows alone; no name holds them.
  if (last.find_first_of("<>\"") != std::string::npos) return nullptr;
  if (!has_wildcard(last)) {
    // A path as typed, read as Windows reads it; `.` and `..` name directories.
    if (names_device(pattern)) return nullptr;
    const HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    FindClose(handle);
    fill_entry(data, pattern, entry);
    return &singleSearch;
  }
  const std::string dir = pattern.substr(0, start);
  const HANDLE handle = FindFirstFileA((dir + "*").c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  FindSearch* search = new FindSearch{handle, last, folded_units(last), literal_directory(dir)};
  if (!next_match(search, data, true, entry)) {
    find_close(search);
    return nullptr;
  }
  return search;
}

bool find_next(FindSearch* search, FindEntry& entry) {
  WIN32_FIND_DATAA data;
  return next_match(search, data, false, entry);
}

void find_close(FindSearch* search) {
  if (search == &singleSearch) return;
  FindClose(search->handle);
  delete search;
}

bool find_file(const std::string& dir, const std::string& name, FindEntry& entry) {
  // No Windows name holds a separator, a colon or a wildcard (`<`, `>` and
  // `"` are wildcards to the search too): such a name names nothing.
  if (name.empty() || name.find_first_of("\\/:*?<>\"|") != std::string::npos) return false;
  const std::string& literalDir = literal_directory(dir);
  // Whether the literal lookup could find the name as it stands: it needs
  // the directory made absolute, within what the ANSI functions take.
  const bool literalTried = !literalDir.empty() && literalDir.size() + name.size() < MAX_PATH;
  if (literalTried && look_up_as(literalDir + name, name, entry)) return true;
  if (is_literal(dir)) return false;
  // Relative as typed, where the literal lookup cannot be made. Only after
  // a literal lookup found nothing is the name read as Windows reads it,
  // without its trailing dots and blanks: otherwise `a ` would be read as
  // `a`, another file.
  const size_t end = name.find_last_not_of(". ");
  if (end == std::string::npos) return false;
  const std::string path = dir + name;
  return !names_device(path) && look_up_as(path, literalTried ? name.substr(0, end + 1) : name, entry);
}
