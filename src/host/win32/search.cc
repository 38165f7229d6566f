// The directory search on Windows, on the wide functions FindFirstFileExW
// (basic information: no short names fetched; large fetches for listings),
// FindNextFileW and FindClose, every path an absolute `\\?\` path
// (host/win32/path.h), so that no length limit applies.
//
// Windows matches more than a name: a search or a lookup also finds an
// entry through its 8.3 short name, and a path is read without the trailing
// dots and blanks of its last component. So this host takes from Windows
// only the entries whose long name is the one sought:
//  - a wildcard search lists the whole directory (`dir\*`) and keeps, in the
//    host's order, the entries whose long name the program's own matcher
//    (host/wildcard.h) takes, as on POSIX;
//  - a stored name is looked up in its directory as it stands, and only
//    when that finds nothing, as Windows reads it; either way an entry
//    counts only under its long name, and only when UTF-8 carries that name
//    exactly;
//  - a path typed on the command line (find_first of a plain name) is read
//    as Windows reads it, short names included; one that ends in a
//    separator, a root or a drive prefix alone names a directory, which
//    GetFileAttributesExW finds where FindFirstFileExW does not.
// Entries for `.` and `..` are never given by a wildcard search, and
// devices are never found.
#include <windows.h>

#include "host/ascii.h"
#include "host/host.h"
#include "host/names.h"
#include "host/wildcard.h"
#include "host/win32/identity.h"
#include "host/win32/path.h"

// A folder, as the literal path of its directory: made once, from its
// parent's and its stored name, so that a lookup a thousand folders down
// costs no more than one at the top.
struct FolderNode {
  std::wstring literal;  // ending in `\`; empty: the folder is not there
  bool typedLiteral;     // below a top folder typed as `\\?\`
};

struct FindSearch {
  HANDLE handle;            // null for the lookup of a plain name
  std::string pattern;      // the last component, for the program's matcher
  std::u16string units;     // the same, folded, for names beyond ASCII
  std::string literalDir;   // the directory as an absolute `\\?\` path, UTF-8
  bool everyDirectory;      // directories whatever their names (a folder's listing)
};

namespace {

// Every search for a plain name: it gave its one entry and holds nothing.
FindSearch singleSearch = {nullptr, std::string(), std::u16string(), std::string(), false};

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

// Fills `entry` from `data`, whose name is `name` in UTF-8.
void fill_entry(const WIN32_FIND_DATAW& data, const std::string& name, const std::string& location,
                FindEntry& entry) {
  entry.attributes = data.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : data.dwFileAttributes;
  entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.writeTime = seconds_since_1970(data.ftLastWriteTime);
  entry.name = name;
  entry.location = location;
}

bool is_dot_or_dot_dot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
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

// The first entry that a search for the literal `path` gives; `flags` as
// FindFirstFileExW takes them.
HANDLE find_first_wide(const std::wstring& path, WIN32_FIND_DATAW& data, DWORD flags) {
  return FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, flags);
}

// The UTF-8 of the literal directory that ends `path` before its last `\`.
std::string directory_of(const std::wstring& path) {
  std::string dir;
  from_wide(path.substr(0, path.rfind(L'\\') + 1).c_str(), dir);
  return dir;
}

// Looks the literal `path` up, and gives what it found only under the long
// name `name` ignoring case, carried exactly into `found`: Windows matches
// the last component's short name too, which may be another file's or
// folder's.
bool look_up_long(const std::wstring& path, const std::string& name, WIN32_FIND_DATAW& data, std::string& found) {
  const HANDLE handle = find_first_wide(path, data, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FindClose(handle);
  return from_wide(data.cFileName, found) && same_folded(found, name);
}

// Takes the entry of the literal `path` only under the long name `name`,
// and only when it is no directory.
bool look_up_as(const std::wstring& path, const std::string& name, FindEntry& entry) {
  WIN32_FIND_DATAW data;
  std::string found;
  if (!look_up_long(path, name, data, found)) return false;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;  // a folder is no copy of a file
  fill_entry(data, found, directory_of(path) + found, entry);
  return true;
}

// Finds the entry of exactly the name `name` in the literal directory `dir`
// as the directory lists it, a folder or not as `folder` says. A search for
// the name followed by `*` gives the names as stored; a lookup of the name
// itself may give it as asked (Wine does, on a file system that ignores
// case), whichever twin is stored.
bool find_listed_exactly(const std::wstring& dir, const std::string& name, bool folder, WIN32_FIND_DATAW& data) {
  const HANDLE handle = find_first_wide(dir + to_wide(name) + L"*", data, 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::string found;
  bool listed = false;
  do {
    listed = from_wide(data.cFileName, found) && found == name &&
             ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folder;
  } while (!listed && FindNextFileW(handle, &data));
  FindClose(handle);
  return listed;
}

// A path with no last component (ending in a separator, a root, a drive
// prefix alone, `.` or `..`), which FindFirstFileExW does not find: the
// directory it names, if it names one.
bool find_directory(const std::string& path, FindEntry& entry) {
  const std::wstring literal = literal_path(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (literal.empty() || !GetFileAttributesExW(literal.c_str(), GetFileExInfoStandard, &data) ||
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  entry.attributes = data.dwFileAttributes;
  entry.size = 0;
  entry.writeTime = seconds_since_1970(data.ftLastWriteTime);
  entry.name = path;
  from_wide(literal.c_str(), entry.location);
  return true;
}

// The next entry of a wildcard search, from `data` on, that is no `.` or
// `..` and whose long name matches.
bool next_match(FindSearch* search, WIN32_FIND_DATAW& data, bool first, FindEntry& entry) {
  if (!first && !FindNextFileW(search->handle, &data)) return false;
  std::string name;
  do {
    if (is_dot_or_dot_dot(data.cFileName)) continue;
    // A name that UTF-8 cannot carry exactly is still listed: its lookup
    // then fails, and the pair is reported, not skipped.
    from_wide(data.cFileName, name);
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!(directory && search->everyDirectory) && !matches(*search, name)) continue;
    fill_entry(data, name, search->literalDir + name, entry);
    return true;
  } while (FindNextFileW(search->handle, &data));
  return false;
}

// Lists the literal directory `dir` for `pattern` into `search`, with its
// first entry; nullptr when it gives none. False when it cannot be listed.
bool open_listing(const std::wstring& dir, const std::string& pattern, bool everyDirectory, FindSearch*& search,
                  FindEntry& entry) {
  search = nullptr;
  if (dir.empty()) return false;
  WIN32_FIND_DATAW data;
  const HANDLE handle = find_first_wide(dir + L"*", data, FIND_FIRST_EX_LARGE_FETCH);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;  // an empty root
  std::string literalDir;
  from_wide(dir.c_str(), literalDir);
  search = new FindSearch{handle, pattern, folded_units(pattern), literalDir, everyDirectory};
  if (!next_match(search, data, true, entry)) {
    find_close(search);
    search = nullptr;
  }
  return true;
}

}  // namespace

FindSearch* find_first(const std::string& pattern, FindEntry& entry) {
  const size_t start = last_component_start(pattern);
  const std::string last = pattern.substr(start);
  if (last.empty() || last == "." || last == "..") {
    return find_directory(pattern, entry) ? &singleSearch : nullptr;
  }
  // `<`, `>` and `"` are wildcards to Windows alone; no name holds them.
  if (last.find_first_of("<>\"") != std::string::npos) return nullptr;
  WIN32_FIND_DATAW data;
  if (!has_wildcard(last)) {
    // A path as typed, read as Windows reads it; `.` and `..` name directories.
    const std::wstring path = literal_path(pattern);
    if (path.empty()) return nullptr;
    const HANDLE handle = find_first_wide(path, data, 0);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    FindClose(handle);
    std::string name;
    from_wide(data.cFileName, name);
    fill_entry(data, name, directory_of(path) + name, entry);
    return &singleSearch;
  }
  FindSearch* search = nullptr;
  open_listing(literal_directory(pattern.substr(0, start)), last, false, search, entry);
  return search;
}

bool find_next(FindSearch* search, FindEntry& entry) {
  WIN32_FIND_DATAW data;
  return next_match(search, data, false, entry);
}

void find_close(FindSearch* search) {
  if (search == &singleSearch) return;
  FindClose(search->handle);
  delete search;
}

FolderHandle top_folder(const std::string& dir) {
  return std::make_shared<FolderNode>(FolderNode{literal_directory(dir), is_literal(dir)});
}

FolderHandle subfolder(const FolderHandle& parent, const FolderName& name) {
  // A stored name that UTF-8 could not carry (from_wide put U+FFFD in its
  // place) would name another folder: it names none. One matched exactly
  // must be stored so; one matched ignoring case must be the folder's long
  // name, not another folder's short name.
  const std::wstring& dir = parent->literal;
  WIN32_FIND_DATAW data;
  std::string found;
  bool there = !dir.empty() && name.name.find("\xEF\xBF\xBD") == std::string::npos;
  if (there && name.match == MATCH_EXACTLY) {
    there = find_listed_exactly(dir, name.name, true, data);
  } else if (there) {
    there = look_up_long(dir + to_wide(name.name), name.name, data, found) &&
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  return std::make_shared<FolderNode>(
      FolderNode{there ? dir + to_wide(name.name) + L"\\" : std::wstring(), parent->typedLiteral});
}

bool list_folder(const FolderHandle& folder, const std::string& pattern, FindSearch*& search, FindEntry& entry) {
  return open_listing(folder->literal, pattern, true, search, entry);
}

bool find_file(const std::string& dir, const std::string& name, FindEntry& entry) {
  return find_in(top_folder(dir), name, MATCH_IGNORING_CASE, entry);
}

bool find_in(const FolderHandle& folder, const std::string& name, NameMatch match, FindEntry& entry) {
  // No Windows name holds a separator, a colon or a wildcard (`<`, `>` and
  // `"` are wildcards to the search too): such a name names nothing.
  if (name.empty() || name.find_first_of("\\/:*?<>\"|") != std::string::npos) return false;
  const std::wstring& literalDir = folder->literal;
  if (literalDir.empty()) return false;
  if (match == MATCH_EXACTLY) {
    WIN32_FIND_DATAW data;
    if (!find_listed_exactly(literalDir, name, false, data)) return false;
    std::string dir;
    from_wide(literalDir.c_str(), dir);
    fill_entry(data, name, dir + name, entry);
    return true;
  }
  if (look_up_as(literalDir + to_wide(name), name, entry)) return true;
  if (folder->typedLiteral) return false;
  // Only after the name as it stands found nothing is it read as Windows
  // reads it, without its trailing dots and blanks: otherwise `a ` would be
  // read as `a`, another file.
  const size_t end = name.find_last_not_of(". ");
  if (end == std::string::npos || end + 1 == name.size()) return false;
  const std::string trimmed = name.substr(0, end + 1);
  return look_up_as(literalDir + to_wide(trimmed), trimmed, entry);
}

bool lacked_descriptors() { return false; }

bool folder_found(const FolderHandle& folder) {
  if (folder->literal.empty()) return false;
  const DWORD attributes = GetFileAttributesW(folder->literal.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool same_folder(const FolderHandle& a, const FolderHandle& b) {
  if (a->literal.empty() || b->literal.empty()) return false;
  // Attributes alone, of a folder.
  HANDLE handles[2];
  const std::wstring* literals[2] = {&a->literal, &b->literal};
  for (int i = 0; i < 2; ++i) {
    handles[i] = CreateFileW(literals[i]->c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  }
  const bool same = handles[0] != INVALID_HANDLE_VALUE && handles[1] != INVALID_HANDLE_VALUE &&
                    same_identity(handles[0], handles[1]);
  for (HANDLE handle : handles) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return same;
}
