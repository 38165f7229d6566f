// The program's console on POSIX: the argument words, text output, and the
// status line that a long run keeps on a terminal.
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "host/host.h"

namespace {

// Whether a status line stands on the terminal; read by the signal handler.
volatile sig_atomic_t statusShown = 0;

// Set when the terminal's size changed since its width was read.
volatile sig_atomic_t resized = 1;
int columns = 80;

void note_resize(int) { resized = 1; }

const char ERASE[] = "\r\033[K";

// Erases the status line, then ends the process as the signal would.
void erase_and_end(int signal) {
  if (statusShown) {
    const ssize_t ignored = write(STDERR_FILENO, ERASE, sizeof ERASE - 1);
    (void)ignored;
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

std::vector<std::string> argument_words(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void prepare_output() {
  if (isatty(STDOUT_FILENO)) setvbuf(stdout, nullptr, _IONBF, 0);
}

bool write_text(FILE* stream, const std::string& text) {
  return fwrite(text.data(), 1, text.size(), stream) == text.size() && !ferror(stream);
}

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool error_is_terminal() { return isatty(STDERR_FILENO) == 1; }

void prepare_interrupt(int /*interruptedStatus*/) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, erase_and_end);
  ::signal(SIGWINCH, note_resize);
}

int terminal_columns() {
  if (resized) {
    resized = 0;
    winsize size;
    columns = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
  }
  return columns;
}

void show_status(const std::string& line) {
  write_text(stderr, "\r" + line + "\033[K");
  statusShown = 1;
}

void erase_status() {
  if (!statusShown) return;
  write_text(stderr, ERASE);
  statusShown = 0;
}
