// The progress of a long run (kestro-tree), on a terminal only: one status
// line on standard error (folders and files compared, bytes read, the
// current folder), cut to the terminal's width by the columns its
// characters take, so that it never wraps; refreshed a few times a second,
// between pairs and during a long one, and erased before anything else is
// written. At the end a summary line; on Ctrl-C the same summary, saying
// that the run stopped. Redirected or piped, and at display level 0,
// nothing of it is written, so that both streams hold what they would hold
// without a terminal.
#pragma once

#include <cstdint>
#include <string>

// What a walk's summary counts a pair as.
enum Tally { TALLY_MATCHED, TALLY_DIFFERED, TALLY_MISSING, TALLY_SAME_FILE, TALLY_UNREADABLE, TALLY_COUNT };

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

// `bytes` more were read during a pair; refreshes the line when it is due.
void progress_bytes(uint64_t bytes);

// A pair was compared, counted as `tally`; refreshes the line when due.
void progress_pair(Tally tally);

// Erases the status line for good and writes the summary line.
void end_progress();
