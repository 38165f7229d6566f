/*
 * Keeps the run's counts in the global `progress`, and on a terminal redraws one status line on
 * standard error at most every 250 ms. start_progress must run first: it decides whether the line
 * is shown and starts the clock. progress_folder updates the folder text only while the line is
 * shown, but progress_pair adds to the counts either way. end_progress erases the line and writes
 * the summary with the elapsed seconds, only if the line was shown.
 */
#include "compare/progress.h"

#include <chrono>
#include <cstdio>

#include "host/host.h"
#include "main/settings.h"
#include "print/print.h"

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
  // 1 << 20 bytes make one MiB, so 1572864 bytes print as "1.5 MiB".
  snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// The first `columns` characters of `text` (UTF-8), so that the line does
// not wrap; a character beyond the width is left out whole.
std::string fit(const std::string& text, size_t columns) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) belong to the character before them, so only lead bytes
    // count. With columns 2, "aéb" is cut at the byte of 'b', keeping "aé", which is three bytes.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == columns) return text.substr(0, i);
  }
  return text;
}

void refresh() {
  const std::string line = count(progress.folders, "folder", "folders") + ", " +
                           count(progress.pairs, "file", "files") + ", " + mebibytes(progress.bytes) + ": " +
                           currentFolder;
  const int columns = terminal_columns();
  // The line is fitted to one column less than the terminal's width, with a minimum of 1. A width
  // of 80 gives 79, and a width of 1 or less gives 1.
  show_status(fit(terminal_text(line), columns > 1 ? static_cast<size_t>(columns - 1) : 1));
  nextRefresh = Clock::now() + REFRESH_EVERY;
}

}  // namespace

void start_progress() {
  terminal_columns();  // read once at the start, whether it is shown or not
  shown = settings.displayLevel != 0 && error_is_terminal();
  started = Clock::now();
  // Because the next refresh is due at the start time, the first progress call after the start
  // refreshes at once.
  nextRefresh = started;
}

void progress_folder(const std::string& printed) {
  if (!shown) return;
  currentFolder = printed;
  if (Clock::now() >= nextRefresh) refresh();
}

void progress_pair(Outcome outcome, uint64_t bytes) {
  ++progress.pairs;
  progress.bytes += bytes;
  // An outcome without a row still counts as a pair, but adds to no tally.
  if (const OutcomeRow* row = outcome_row(outcome)) ++progress.tallies[row->tally];
  if (shown && Clock::now() >= nextRefresh) refresh();
}

void end_progress() {
  if (!shown) return;
  erase_status();
  shown = false;
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  char time[32];
  snprintf(time, sizeof time, "%.1f s", seconds);
  std::string summary = std::string(programName) + ": " + count(progress.pairs, "file", "files") + " in " +
                        count(progress.folders, "folder", "folders") + " checked, " +
                        std::to_string(progress.tallies[TALLY_DIFFERED]) + " differed, " +
                        std::to_string(progress.tallies[TALLY_MISSING]) + " missing";
  // The rarer counts only where something was met.
  const auto add = [&summary](unsigned long n, const std::string& what) {
    if (n > 0) summary += ", " + std::to_string(n) + " " + what;
  };
  add(progress.tallies[TALLY_SAME_FILE], "the same file");
  add(progress.tallies[TALLY_UNREADABLE], "unreadable");
  add(progress.links, progress.links == 1 ? "link not walked" : "links not walked");
  add(progress.others, progress.others == 1 ? "other entry not compared" : "other entries not compared");
  print_error(summary + ", " + time + "\n");
}
