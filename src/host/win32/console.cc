// The program's text output on Windows: Unicode on a console, UTF-8 with
// CR LF line ends when redirected.
#include <windows.h>

#include "host/host.h"

namespace {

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

void prepare_output() {
  // Console output is written at once by write_text. Anything else is
  // buffered in blocks: the C runtime leaves a character device such as NUL
  // (`kestro ... >NUL` in a batch file) unbuffered, and writes its text a
  // piece at a time.
  if (!console_of(stdout)) setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

bool write_text(FILE* stream, const std::string& text) {
  static const HANDLE consoles[2] = {console_of(stdout), console_of(stderr)};
  const HANDLE console = consoles[stream == stderr ? 1 : 0];
  if (console) return write_console(console, text);
  return fwrite(text.data(), 1, text.size(), stream) == text.size() && !ferror(stream);
}
