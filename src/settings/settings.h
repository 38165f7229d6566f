// The run's settings and results, the record of the program that runs, and
// the way out of the run.
//
// The command line writes the settings once (cmdline); from then on they are
// only read. The comparison records its results: whether any pair differed,
// and whether anything could not be checked. Every exit of the program goes
// through exit_run, so that a report that could not be written is never
// mistaken for a delivered one.
#pragma once

#include "print/print.h"

// Exit statuses that batch scripts test.
enum ExitStatus {
  STATUS_ALL_SAME = 0,    // every pair matched, or no plain file was selected
  STATUS_DIFFERENCE = 1,  // at least one pair differed or had a copy missing
  STATUS_NO_FILES = 254,  // the source search found no entry at all
  STATUS_FATAL = 255,     // usage, memory, read failure, internal error, write error
};

// Display modes.
enum DisplayMode {
  MODE_COMPARE = 1,
  MODE_LIST_DIFFER = 2,
  MODE_LIST_MISSING = 3,
  MODE_LIST_BOTH = 4,
};

// The switches, as the command line sets them: level 2, compare display,
// mask 1, no time check, unless a switch says otherwise.
struct Settings {
  int displayLevel = 2;            // 0 status only (a list prints nothing either), 1 bad compares, 2 all
  int displayMode = MODE_COMPARE;  // a DisplayMode
  int attributeMask = 1;           // read-only 1, hidden 2, system 4; recorded, not used
  int checkTimestamp = 0;          // also compare last-write times
  bool nulEnded = false;           // -z (kestro-tree): a list ends each path with a NUL byte
  bool goOnAfterFailure = false;   // kestro-tree: a file not checked is reported and the run goes on
};

extern Settings settings;

// What the comparison has met so far.
struct RunResults {
  int anyDifference = 0;  // a pair with a non-zero outcome was met
  int anyFailure = 0;     // something could not be checked (with goOnAfterFailure)
};

extern RunResults results;

// How a program reads its command line: kestro's grammar (switches begin
// with `-` or `/` anywhere in a word, `,` separates items, `"` quotes), or
// each word one item, as POSIX programs read them (a word that begins with
// `-` is a switch; `--` ends the switches).
enum Grammar { GRAMMAR_KESTRO, GRAMMAR_WORDS };

// The program that runs: its name, which begins each of its own messages,
// its usage text, how it reads its command line and prints paths, and
// whether it takes kestro-tree's own switch -z.
struct Program {
  const char* name;
  const char* usage;
  Grammar grammar;
  PathStyle paths;
  bool listsEndInNul;
};

// kestro's, unless the program's main sets another before anything runs.
extern Program program;

// The status that the run has earned so far: STATUS_FATAL once something
// could not be checked, else STATUS_DIFFERENCE or STATUS_ALL_SAME.
int run_status();

// Flushes standard output and ends the process with `status`. If standard
// output could not be written, says so on standard error and ends with
// STATUS_FATAL instead.
[[noreturn]] void exit_run(int status);
