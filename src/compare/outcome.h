// The outcomes of comparing a pair, and what each means for the run: one
// table that the comparison, the report and the progress all read, so that
// an outcome is added as one row.
#pragma once

#include "progress/progress.h"

// The result of comparing one pair.
enum Outcome : unsigned {
  OUTCOME_SAME = 0,             // same size and bytes (and time, with -t)
  OUTCOME_CONTENT_DIFF = 1,     // same size, the bytes differ
  OUTCOME_SIZE_DIFF = 2,        // the sizes differ
  OUTCOME_SAME_FILE = 3,        // both sides are one file: there is no copy
  OUTCOME_TIME_DIFF = 252,      // same size and bytes, the write times differ
  OUTCOME_SOURCE_MISSING = 253, // the source was not found again or not opened
  OUTCOME_DEST_MISSING = 254,   // the destination was not found or not opened
  OUTCOME_READ_ERROR = 260,     // a read failed or fell short
};

// Which path the compare display prints in upper case before the text.
enum NamedPath { NAMES_NO_PATH, NAMES_SOURCE, NAMES_DEST };

// Which lists take a pair, as bits: -dd lists LISTED_AS_DIFFERING, -dm
// LISTED_AS_MISSING, -d+ both.
const unsigned LISTED_AS_DIFFERING = 1;
const unsigned LISTED_AS_MISSING = 2;

struct OutcomeRow {
  Outcome outcome;
  const char* text;  // the result text of the compare display
  NamedPath named;   // the path printed before the text, in upper case
  // The pair differs: the run ends with STATUS_DIFFERENCE, and at display
  // level 0 at once.
  bool difference;
  // The source file was not checked: where the run goes on after a read
  // failure (kestro-tree), this is a failure too, and the run ends with
  // STATUS_FATAL.
  bool unchecked;
  unsigned listed;  // the lists that take it
  Tally tally;      // what a walk's summary counts it as
};

// The row of `outcome`, or nullptr for a code that has none (an internal
// error).
const OutcomeRow* outcome_row(Outcome outcome);
