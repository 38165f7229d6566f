// The program's console on POSIX: the argument words, text output, and the
// status line that a long run keeps on a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "host/host.h"

const NativeSpelling NATIVE_SPELLING = SPELLING_POSIX;

namespace {

// Whether a status line stands on the terminal; read by the signal handler.
volatile sig_atomic_t statusShown = 0;
std::vector<unsigned char> shownColumns;  // the columns of each of its characters
int shownWidth = 0;                       // the terminal's width when it was shown

// Set when the terminal's size changed since its width was read.
volatile sig_atomic_t resized = 1;
int columns = 80;

void note_resize(int) { resized = 1; }

const char ERASE[] = "\r\033[K";

// What an interruption leaves on standard error, written by the signal
// handler: two buffers, one being written while the handler may read the
// other. Fixed in size, as a handler allocates nothing; the text is a
// summary of counts, which fits.
const size_t INTERRUPT_TEXT_SIZE = 512;
char interruptText[2][INTERRUPT_TEXT_SIZE];
size_t interruptLength[2];
volatile sig_atomic_t interruptShown = -1;  // the buffer to write, or -1

// Erases the status line and writes the interrupt text, then ends the
// process as the signal would.
void erase_and_end(int signal) {
  if (statusShown) {
    const ssize_t ignored = write(STDERR_FILENO, ERASE, sizeof ERASE - 1);
    (void)ignored;
  }
  const sig_atomic_t text = interruptShown;
  if (text >= 0) {
    const ssize_t ignored = write(STDERR_FILENO, interruptText[text], interruptLength[text]);
    (void)ignored;
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// The column of the cursor on the controlling terminal, 1 for the first, as
// the terminal reports it when asked (the escape sequence DSR 6); 0 when it
// cannot be told within a fifth of a second, or the program is not in the
// terminal's foreground. Keys typed ahead meanwhile are read with the
// answer and lost; it is asked only after a narrowing.
int cursor_column() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  termios saved;
  if (tcgetpgrp(fd) != getpgrp() || tcgetattr(fd, &saved) != 0) {
    close(fd);
    return 0;
  }
  termios raw = saved;
  raw.c_lflag &= ~(ICANON | ECHO);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  char answer[64];
  size_t got = 0;
  if (write(fd, "\033[6n", 4) == 4) {
    pollfd wait = {fd, POLLIN, 0};
    while (got < sizeof answer - 1 && poll(&wait, 1, 200) == 1) {
      const ssize_t n = read(fd, answer + got, sizeof answer - 1 - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
      if (answer[got - 1] == 'R') break;
    }
  }
  tcsetattr(fd, TCSANOW, &saved);
  close(fd);
  answer[got] = '\0';
  const char* report = strrchr(answer, '\033');
  int row = 0;
  int column = 0;
  return report && sscanf(report, "\033[%d;%dR", &row, &column) == 2 ? column : 0;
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

namespace {

// What erases the status line that stands, or nothing when none does.
std::string erasing() {
  if (!statusShown) return std::string();
  std::string erase = ERASE;
  // Narrowed to fewer columns than the line takes: a terminal that splits
  // the line leaves the cursor after its end, rows below where it began,
  // while one that cuts it leaves the cursor in its last column. Only a
  // split line's rows are erased: the rows above hold what was printed.
  const int now = terminal_columns();
  if (now < shownWidth) {
    const size_t width = static_cast<size_t>(now);
    // The line laid out at the new width: a character that does not fit in
    // what is left of a row begins the next.
    size_t rows = 1;
    size_t column = 0;
    for (const unsigned char taken : shownColumns) {
      if (column + taken > width) {
        ++rows;
        column = 0;
      }
      column += taken;
    }
    if (rows > 1 && column + 1 < width && cursor_column() == static_cast<int>(column) + 1) {
      erase = "\033[" + std::to_string(rows - 1) + "A\r\033[J";
    }
  }
  statusShown = 0;
  return erase;
}

}  // namespace

void show_status(const std::string& line, const std::vector<unsigned char>& columns) {
  // One write: the line is refreshed a few times a second.
  const std::string erase = erasing();
  write_text(stderr, (erase.empty() ? "\r" : erase) + line + "\033[K");
  shownColumns = columns;
  shownWidth = terminal_columns();
  statusShown = 1;
}

void erase_status() {
  if (statusShown) write_text(stderr, erasing());
}

void set_interrupt_text(const std::string& text) {
  if (text.empty()) {
    interruptShown = -1;
    return;
  }
  const sig_atomic_t next = interruptShown == 0 ? 1 : 0;
  interruptLength[next] = text.copy(interruptText[next], INTERRUPT_TEXT_SIZE);
  interruptShown = next;
}
