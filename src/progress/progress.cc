#include "progress/progress.h"

#include <chrono>
#include <cstdio>

#include "host/host.h"
#include "print/print.h"
#include "print/width.h"
#include "settings/settings.h"

Progress progress = {};

namespace {

using Clock = std::chrono::steady_clock;

bool shown = false;  // progress is being shown
Clock::time_point started;
Clock::time_point nextRefresh;
std::string currentFolder;

// How often the status line is refreshed: a few times a second.
const std::chrono::milliseconds REFRESH_EVERY(250);

std::string count(unsigned long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string mebibytes(uint64_t bytes) {
  char text[32];
  snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// How many differed or are missing, and the rarer counts where there were
// any: what the summary says, and what Ctrl-C leaves.
std::string counts() {
  std::string text = std::to_string(progress.tallies[TALLY_DIFFERED]) + " differed, " +
                     std::to_string(progress.tallies[TALLY_MISSING]) + " missing";
  const auto add = [&text](unsigned long n, const std::string& what) {
    if (n > 0) text += ", " + std::to_string(n) + " " + what;
  };
  add(progress.tallies[TALLY_SAME_FILE], "the same file");
  add(progress.tallies[TALLY_UNREADABLE], "unreadable");
  add(progress.links, progress.links == 1 ? "link not walked" : "links not walked");
  add(progress.others, progress.others == 1 ? "other entry not compared" : "other entries not compared");
  return text;
}

std::string elapsed() {
  char time[32];
  snprintf(time, sizeof time, "%.1f s", std::chrono::duration<double>(Clock::now() - started).count());
  return time;
}

void refresh() {
  const std::string line = count(progress.folders, "folder", "folders") + ", " +
                           count(progress.pairs, "file", "files") + ", " + mebibytes(progress.bytes) + ": " +
                           currentFolder;
  // Three columns are left free: a line that reaches the last column wraps
  // on some terminals, and the terminal echoes Ctrl-C as `^C` after it.
  const int columns = terminal_columns();
  const std::string fitted = fit_columns(terminal_text(line), columns > 3 ? static_cast<size_t>(columns - 3) : 1);
  show_status(fitted, columns_of(fitted));
  // What Ctrl-C leaves on the terminal, should it come before the next.
  set_interrupt_text(std::string(program.name) + ": stopped after " + count(progress.pairs, "file", "files") +
                     " in " + count(progress.folders, "folder", "folders") + ", " + counts() + ", " + elapsed() +
                     "\n");
  nextRefresh = Clock::now() + REFRESH_EVERY;
}

void refresh_when_due() {
  if (shown && Clock::now() >= nextRefresh) refresh();
}

}  // namespace

void start_progress() {
  terminal_columns();  // read once at the start, whether it is shown or not
  shown = settings.displayLevel != 0 && error_is_terminal();
  started = Clock::now();
  nextRefresh = started;
}

void progress_folder(const std::string& printed) {
  if (!shown) return;
  currentFolder = printed;
  refresh_when_due();
}

void progress_bytes(uint64_t bytes) {
  progress.bytes += bytes;
  refresh_when_due();
}

void progress_pair(Tally tally) {
  ++progress.pairs;
  ++progress.tallies[tally];
  refresh_when_due();
}

void end_progress() {
  if (!shown) return;
  erase_status();
  set_interrupt_text(std::string());
  shown = false;
  print_error(std::string(program.name) + ": " + count(progress.pairs, "file", "files") + " in " +
              count(progress.folders, "folder", "folders") + " checked, " + counts() + ", " + elapsed() + "\n");
}
