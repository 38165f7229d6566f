#include "host/win32/path.h"

#include <windows.h>

#include "host/ascii.h"

namespace {

const char LITERAL_PREFIX[] = "\\\\?\\";

// The full path of `text` as GetFullPathNameW reads it, or empty.
std::wstring full_path(const std::wstring& text) {
  // The first call gives the size with the terminator and the second the length without it, so
  // c:\x gives 5 then 4. A second length not below the size means the buffer fell short, and the
  // result is empty.
  const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
  std::wstring full(size, L'\0');
  const DWORD length = size ? GetFullPathNameW(text.c_str(), size, &full[0], nullptr) : 0;
  full.resize(length < size ? length : 0);
  return full;
}

std::wstring current_directory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring current(size, L'\0');
  const DWORD length = size ? GetCurrentDirectoryW(size, &current[0]) : 0;
  current.resize(length < size ? length : 0);
  return current;
}

}  // namespace

std::wstring to_wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  // A count of 0, from a failed call, gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
  return wide;
}

bool from_wide(const wchar_t* text, std::string& out) {
  int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  const bool carried = length > 0;
  DWORD flags = WC_ERR_INVALID_CHARS;
  if (!carried) {
    flags = 0;  // an unpaired surrogate: U+FFFD in its place
    length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  }
  // Both counts include the terminator that pop_back drops; if both calls fail, one byte is kept
  // so that pop_back leaves out empty.
  out.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (length > 0) WideCharToMultiByte(CP_UTF8, flags, text, -1, &out[0], length, nullptr, nullptr);
  out.pop_back();  // the terminator
  return carried && out.find("\xEF\xBF\xBD") == std::string::npos;
}

bool is_literal(const std::string& path) { return path.compare(0, 4, LITERAL_PREFIX) == 0; }

bool names_device(const std::string& path) {
  if (is_literal(path)) return false;
  // The base follows the last separator or colon and is cut at its first dot and its trailing
  // blanks, so work\COM1.txt gives COM1; NUL: leaves an empty base and is not caught here.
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

std::wstring literal_path(const std::string& path) {
  if (is_literal(path)) return to_wide(path);
  if (path.empty() || names_device(path)) return std::wstring();
  std::wstring full = full_path(to_wide(path));
  if (full.empty()) return full;
  if (full.compare(0, 4, L"\\\\.\\") == 0) {
    full.erase(0, 4);  // \\.\c:\x, the device namespace: a drive path there
    if (full.size() < 3 || full[1] != L':' || full[2] != L'\\') return std::wstring();
  } else if (full.compare(0, 2, L"\\\\") == 0) {
    full = L"UNC" + full.substr(1);  // \\server\share
  }
  return L"\\\\?\\" + full;
}

const std::wstring& literal_directory(const std::string& dir) {
  struct Known {
    std::wstring current;
    std::string dir;
    std::wstring literal;
  };
  // Four slots are filled in turn, so a returned reference lives in its slot until four later
  // misses reuse it. An empty answer is never a hit, so a failure is asked again.
  static Known known[4];
  static size_t next = 0;
  const std::wstring current = current_directory();
  for (const Known& entry : known) {
    if (!entry.literal.empty() && entry.dir == dir && entry.current == current) return entry.literal;
  }
  Known& slot = known[next];
  next = (next + 1) % 4;
  slot.current = current;
  slot.dir = dir;
  slot.literal = literal_path(dir.empty() ? "." : dir);
  if (!slot.literal.empty() && slot.literal.back() != L'\\') slot.literal += L'\\';
  return slot.literal;
}
