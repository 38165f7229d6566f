#include "compare/report.h"

#include <string>

#include "print/print.h"
#include "settings/settings.h"

namespace {

// Every report goes through here; one that cannot be written ends the run at
// once, as a failure.
void print(const std::string& text) {
  if (!print_out(text)) exit_run(STATUS_FATAL);
}

// Kept from print to print, so that a report allocates nothing.
std::string line;

void print_header(const std::string& sourcePath, const std::string& destPath) {
  print(line.assign(sourcePath).append(" - ").append(destPath).append(" > "));
}

void print_result_line(const std::string& text) {
  if (!::print_line(text, '\n')) exit_run(STATUS_FATAL);
}

// A list's line: the path, ended by a line end or by a NUL byte (-z).
void print_listed(const std::string& path) {
  if (!::print_line(path, settings.nulEnded ? '\0' : '\n')) exit_run(STATUS_FATAL);
}

// The lists that the current list mode prints.
unsigned lists_shown() {
  switch (settings.displayMode) {
    case MODE_LIST_MISSING:
      return LISTED_AS_MISSING;
    case MODE_LIST_DIFFER:
      return LISTED_AS_DIFFERING;
    default:
      return LISTED_AS_DIFFERING | LISTED_AS_MISSING;
  }
}

[[noreturn]] void internal_error(Outcome outcome) {
  print("kestro internal error #" + std::to_string(static_cast<unsigned>(outcome)) + "\n");
  exit_run(STATUS_FATAL);
}

void print_result(const OutcomeRow& row, const std::string& sourcePath, const std::string& destPath) {
  if (row.outcome == OUTCOME_SAME && settings.displayLevel != 2) return;
  switch (row.named) {
    case NAMES_NO_PATH:
      return print_result_line(row.text);
    case NAMES_SOURCE:
      return print_result_line(printed_missing(sourcePath, program.paths) + " " + row.text);
    case NAMES_DEST:
      return print_result_line(printed_missing(destPath, program.paths) + " " + row.text);
  }
}

}  // namespace

void report_start(const std::string& sourcePath, const std::string& destPath) {
  if (settings.displayMode == MODE_COMPARE && settings.displayLevel == 2) {
    print_header(sourcePath, destPath);
  }
}

void report_read_error(const std::string& sourcePath, const std::string& destPath) {
  print_header(sourcePath, destPath);
  print("FILE READ ERROR\n");
  if (!settings.goOnAfterFailure) exit_run(STATUS_FATAL);
}

void report_outcome(Outcome outcome, const std::string& sourcePath, const std::string& destPath) {
  const OutcomeRow* row = outcome_row(outcome);
  if (settings.displayMode != MODE_COMPARE) {
    if (row && (row->listed & lists_shown())) print_listed(sourcePath);
    return;
  }
  if (settings.displayLevel == 1 && outcome != OUTCOME_SAME) print_header(sourcePath, destPath);
  if (settings.displayLevel <= 0) return;
  if (!row) internal_error(outcome);
  print_result(*row, sourcePath, destPath);
}
