// Reading files for comparison on Windows, with the C runtime's fopen and
// fread, and the program's text output: Unicode on a console, UTF-8 with
// CR LF line ends when redirected.
#include <io.h>
#include <windows.h>

#include "host/host.h"
#include "host/win32_path.h"

struct OpenedFile {
  FILE* stream;
  uint64_t expected;  // the size the lookup gave
  uint64_t done;      // bytes read so far
};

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
