#include "compare/progress.h"

#include <chrono>
#include <cstdio>

#include "host/host.h"
#include "main/settings.h"

Progress progress = {0, 0, 0, 0, 0, 0};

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

// The first `columns` characters of `text` (UTF-8), so that the line does
// not wrap; a character beyond the width is left out whole.
std::string fit(const std::string& text, size_t columns) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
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
  show_status(fit(line, columns > 1 ? static_cast<size_t>(columns - 1) : 1));
  nextRefresh = Clock::now() + REFRESH_EVERY;
}

}  // namespace

void start_progress() {
  prepare_status(STATUS_FATAL);
  shown = settings.displayLevel != 0 && error_is_terminal();
  started = Clock::now();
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
  if (outcome == OUTCOME_SOURCE_MISSING || outcome == OUTCOME_DEST_MISSING) {
    ++progress.missing;
  } else if (outcome != OUTCOME_SAME && outcome != OUTCOME_READ_ERROR) {
    ++progress.differed;
  }
  if (shown && Clock::now() >= nextRefresh) refresh();
}

void progress_pause() {
  if (shown) erase_status();
}

void end_progress() {
  if (!shown) return;
  erase_status();
  shown = false;
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  char time[32];
  snprintf(time, sizeof time, "%.1f s", seconds);
  write_text(stderr, std::string(programName) + ": " + count(progress.pairs, "file", "files") + " in " +
                         count(progress.folders, "folder", "folders") + " checked, " +
                         std::to_string(progress.differed) + " differed, " + std::to_string(progress.missing) +
                         " missing, " + count(progress.links, "link", "links") + " not walked, " + time + "\n");
}
