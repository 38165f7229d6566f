// The program's console on Windows: the argument words, split by the C
// runtime from the wide command line, and text output, Unicode on a console
// and UTF-8 with CR LF line ends when redirected.
#include <windows.h>

#include "host/host.h"
#include "host/win32/path.h"

// The C runtime's own splitter of the wide command line, by the same rules
// as the narrow one that fills argv, without wildcard expansion. The last
// argument is the runtime's start-up information: its new-handler mode.
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                                      int* startupInfo);

const NativeSpelling NATIVE_SPELLING = SPELLING_WINDOWS;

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
  const std::wstring wide = to_wide(lines);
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

// The columns that the status line that stands takes, for erasing it with
// blanks; read by the console's Ctrl-C handler.
volatile LONG statusLength = 0;

// What an interruption leaves on standard error; the console's handler
// runs on a thread of its own, and reads it under the lock.
CRITICAL_SECTION interruptLock;
std::string interruptText;

HANDLE error_console() {
  static const HANDLE console = console_of(stderr);
  return console;
}

void erase_on_console() {
  const HANDLE console = error_console();
  const LONG length = statusLength;
  if (!console || length == 0) return;
  const std::wstring blank = L"\r" + std::wstring(static_cast<size_t>(length), L' ') + L"\r";
  DWORD written = 0;
  WriteConsoleW(console, blank.data(), static_cast<DWORD>(blank.size()), &written, nullptr);
  statusLength = 0;
}

UINT interruptedWith = 0;

// Erases the status line on Ctrl-C, Ctrl-Break or the console's closing,
// writes out what standard output holds, and ends the program with the
// status prepare_interrupt was given.
BOOL WINAPI erase_on_interrupt(DWORD) {
  erase_on_console();
  EnterCriticalSection(&interruptLock);
  const HANDLE console = error_console();
  if (console && !interruptText.empty()) write_console(console, interruptText);
  LeaveCriticalSection(&interruptLock);
  fflush(stdout);
  ExitProcess(interruptedWith);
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

std::vector<std::string> argument_words(int argc, char** argv) {
  int count = 0;
  wchar_t** words = nullptr;
  wchar_t** environment = nullptr;
  int newMode = 0;
  std::vector<std::string> utf8;
  if (__wgetmainargs(&count, &words, &environment, 0, &newMode) < 0 || !words) {
    utf8.assign(argv, argv + argc);  // cannot happen once the program runs
    return utf8;
  }
  utf8.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) from_wide(words[i], utf8[i]);
  return utf8;
}

bool output_is_terminal() { return console_of(stdout) != nullptr; }

bool error_is_terminal() { return error_console() != nullptr; }

int terminal_columns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const HANDLE console = error_console();
  if (!console || !GetConsoleScreenBufferInfo(console, &info)) return 80;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? columns : 80;
}

void prepare_interrupt(int interruptedStatus) {
  interruptedWith = static_cast<UINT>(interruptedStatus);
  InitializeCriticalSection(&interruptLock);
  SetConsoleCtrlHandler(erase_on_interrupt, TRUE);
}

void show_status(const std::string& line, const std::vector<unsigned char>& columns) {
  erase_on_console();
  const std::wstring wide = to_wide(line);
  DWORD written = 0;
  WriteConsoleW(error_console(), (L"\r" + wide).data(), static_cast<DWORD>(wide.size() + 1), &written, nullptr);
  LONG taken = 0;
  for (const unsigned char width : columns) taken += width;
  statusLength = taken;
}

void set_interrupt_text(const std::string& text) {
  EnterCriticalSection(&interruptLock);
  interruptText = text;
  LeaveCriticalSection(&interruptLock);
}

void erase_status() { erase_on_console(); }
