// The host on Windows: FindFirstFileA, FindNextFileA and FindClose for the
// search, the C runtime's fopen and fread for reading. The host resolves
// drive prefixes, `\` separators, case and wildcards itself; this layer
// hides `.` and `..` from wildcard searches, keeps devices out, and
// translates each entry into the program's terms.
//
// The program's manifest sets the process code page to UTF-8, so the ANSI
// functions take and give UTF-8 names (Windows 10 1903 and later, and Wine).
#include "host/host.h"

#include <io.h>
#include <windows.h>

#include <cstring>

#include "host/ascii.h"
#include "host/wildcard.h"

struct FindSearch {
  HANDLE handle;
  std::string dir;  // the pattern up to its last component, for locations
};

struct OpenedFile {
  FILE* stream;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
};

namespace {

bool is_dot_or_dot_dot(const WIN32_FIND_DATAA& data) {
  return strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0;
}

// Skips `.` and `..`, so the program never takes them for subdirectories.
bool next_real_entry(HANDLE handle, WIN32_FIND_DATAA& data) {
  while (FindNextFileA(handle, &data)) {
    if (!is_dot_or_dot_dot(data)) return true;
  }
  return false;
}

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

void fill_entry(const WIN32_FIND_DATAA& data, const std::string& dir, FindEntry& entry) {
  entry.attributes = data.dwFileAttributes == FILE_ATTRIBUTE_NORMAL ? 0 : data.dwFileAttributes;
  entry.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  entry.writeTime = seconds_since_1970(data.ftLastWriteTime);
  entry.name = data.cFileName;
  entry.location.assign(dir).append(entry.name);
}

// The part of `pattern` before its last component: up to its last `\`, `/`
// or drive colon.
std::string directory_part(const std::string& pattern) {
  const size_t separator = pattern.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : pattern.substr(0, separator + 1);
}

// Whether the last component of `path` names a device (NUL, CON, AUX, PRN,
// COM1 to COM9, LPT1 to LPT9, COM and LPT with a superscript 1, 2 or 3,
// CONIN$, CONOUT$), which Windows finds in every directory and with any
// extension. A device is no file.
bool names_device(const std::string& path) {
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

// The console behind standard output or standard error, or null when the
// stream is redirected.
HANDLE console_of(FILE* stream) {
  const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Writes UTF-8 text to a console as UTF-16, each line ended by CR LF.
bool write_console(HANDLE console, const std::string& text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  if (lines.empty()) return true;
  const int length = MultiByteToWideChar(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), &wide[0], length);
  for (size_t done = 0; done < wide.size();) {
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, static_cast<DWORD>(wide.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

FindSearch* find_first(const std::string& pattern, FindEntry& entry) {
  if (names_device(pattern)) return nullptr;
  WIN32_FIND_DATAA data;
  const HANDLE handle = FindFirstFileA(pattern.c_str(), &data);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // A plain `.` or `..` names a directory; only a wildcard search hides them.
  if (has_wildcard(pattern) && is_dot_or_dot_dot(data) && !next_real_entry(handle, data)) {
    FindClose(handle);
    return nullptr;
  }
  FindSearch* search = new FindSearch{handle, directory_part(pattern)};
  fill_entry(data, search->dir, entry);
  return search;
}

bool find_next(FindSearch* search, FindEntry& entry) {
  WIN32_FIND_DATAA data;
  if (!next_real_entry(search->handle, data)) return false;
  fill_entry(data, search->dir, entry);
  return true;
}

void find_close(FindSearch* search) {
  FindClose(search->handle);
  delete search;
}

bool find_file(const std::string& dir, const std::string& name, FindEntry& entry) {
  // No Windows name holds a separator, a colon or a wildcard (`<`, `>` and
  // `"` are wildcards to the search too): such a name names nothing.
  if (name.empty() || name.find_first_of("\\/:*?<>\"|") != std::string::npos) return false;
  FindSearch* search = find_first(dir + name, entry);
  if (!search) return false;
  find_close(search);
  return true;
}

OpenedFile* open_for_reading(const FindEntry& entry) {
  if ((entry.attributes & ATTRIBUTE_DIRECTORY) || entry.location.empty() || names_device(entry.location)) {
    return nullptr;
  }
  // The C runtime opens with shared reading and writing, and refuses a
  // directory. What it opened must be a disk file, not a device.
  FILE* stream = fopen(entry.location.c_str(), "rb");
  if (!stream) return nullptr;
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)))) != FILE_TYPE_DISK) {
    fclose(stream);
    return nullptr;
  }
  setvbuf(stream, nullptr, _IONBF, 0);
  return new OpenedFile{stream, entry.size, 0};
}

bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count) {
  // fread reads on until it has `size` bytes, the end, or a failure. A file
  // that ends before the size its lookup gave was cut or replaced since.
  count = fread(buffer, 1, size, file->stream);
  file->done += count;
  if (ferror(file->stream)) return false;
  return count == size || file->done >= file->expected;
}

void close_file(OpenedFile* file) {
  fclose(file->stream);
  delete file;
}

ReadWait reading_would_wait(const FindEntry&) { return READ_UNKNOWN; }

void advise_reading(const std::vector<FindEntry>&) {
  // Nothing to do: Windows reads ahead on its own.
}

void prepare_output() {
  // Nothing to do: console output is written at once by write_text, and
  // redirected output stays buffered in the C runtime.
}

bool write_text(FILE* stream, const std::string& text) {
  static const HANDLE consoles[2] = {console_of(stdout), console_of(stderr)};
  const HANDLE console = consoles[stream == stderr ? 1 : 0];
  if (console) return write_console(console, text);
  return fwrite(text.data(), 1, text.size(), stream) == text.size() && !ferror(stream);
}
