// The progress of a long run, on a terminal only: one status line on
// standard error (folders and files compared, bytes read, the current
// folder), refreshed a few times a second between pairs and erased before
// anything else is written, and a summary line at the end. Redirected or
// piped, and at display level 0, nothing of it is written, so that both
// streams hold what they would hold without a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "compare/compare.h"

// What the run has met so far.
struct Progress {
  unsigned long folders;               // folders listed
  unsigned long pairs;                 // pairs compared
  unsigned long tallies[TALLY_COUNT];  // the pairs by their outcomes' tallies
  unsigned long links;                 // links to folders not walked
  unsigned long others;                // entries neither file nor folder
  uint64_t bytes;                      // bytes read from both sides
};

extern Progress progress;

// Starts showing progress, when standard error is a terminal and the display
// level is not 0.
void start_progress();

// The folder that `printed` names is being walked, or its files compared.
void progress_folder(const std::string& printed);

// A pair was compared with `outcome`, and `bytes` more were read; refreshes
// the status line when it is due.
void progress_pair(Outcome outcome, uint64_t bytes);

// Erases the status line for good and writes the summary line.
void end_progress();
