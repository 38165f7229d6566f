// The host's file system, as the program sees it: a directory search in the
// manner of the Windows one, the reading of a file for comparison, and the
// writing of text to the console or a redirected stream.
//
// Paths use `\` between directories and may begin with a drive prefix such
// as `c:`. The last component of a search pattern may hold the wildcards `*`
// and `?`. Names match ignoring case, the name as given first. Only disk
// files and directories are ever found, and only regular files are ever
// opened: devices, FIFOs and sockets are not. One implementation per
// platform stands behind this header; CMake picks it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

const uint32_t ATTRIBUTE_DIRECTORY = 0x10;
// A symbolic link, junction or other reparse point, beside the bits of what
// it leads to: a directory so marked is not walked into.
const uint32_t ATTRIBUTE_LINK = 0x400;

// A write time the host does not know. It is no second of any clock, so it
// equals no known time; two unknown times are equal. (1969-12-31 23:59:59,
// second -1, is a time like any other.)
const int64_t TIME_UNKNOWN = INT64_MIN;

// One entry of a search, of a wildcard search or of a lookup alike. A
// lookup's entry (find_file, or find_first of a plain name) carries the size
// and time of the file it found; a wildcard search's entries may leave them
// at 0 and TIME_UNKNOWN where only asking for each file would tell them:
// look the name up for those.
struct FindEntry {
  uint32_t attributes;  // ATTRIBUTE_DIRECTORY for a directory, else file bits
  int64_t writeTime;    // last write, whole seconds since 1970 UTC, or TIME_UNKNOWN
  uint64_t size;        // length in bytes; 0 for a directory
  std::string name;     // the stored name, without directory
  std::string location; // where the host found it: open_for_reading opens
                        // this very entry through it, not a look-alike
};

struct FindSearch;  // one open search; owned by the host layer

// Starts a search for `pattern`. Gives the open search and its first entry,
// or nullptr when nothing matches, whatever the reason (missing, refused,
// malformed); `entry` is then left as it was. Entries for a directory itself
// and its parent (`.` and `..`) are never given. Searches nest freely.
FindSearch* find_first(const std::string& pattern, FindEntry& entry);

// The next entry of `search`, or false (entry unchanged) when there is none.
bool find_next(FindSearch* search, FindEntry& entry);

// Ends `search` and releases what it holds.
void find_close(FindSearch* search);

// Looks up the file or directory `name` in the directory `dir`. `dir` is a
// directory as the program spells it: empty for the current one, or ending
// in `\` or in a drive prefix. `name` is one name as a search stored it (or
// made from one): it is never parsed, so `\`, `:`, `*`, `?` and trailing
// dots are part of it, and it finds itself, not its look-alikes. An empty
// name names nothing. False (entry unchanged) when nothing is found.
bool find_file(const std::string& dir, const std::string& name, FindEntry& entry);

// A folder: a directory as the program spells it (as find_file's `dir`),
// then the stored names of the folders below it, each one component as a
// listing gave it, never parsed: `\`, `*` or `?` in one are part of it.
struct Folder {
  std::string dir;
  std::vector<std::string> below;
};

// find_file in `folder`, each stored name below its directory looked up as
// the directories of `dir` are, ignoring case.
bool find_in(const Folder& folder, const std::string& name, FindEntry& entry);

// Starts a listing of `folder`: every directory in it (links marked
// ATTRIBUTE_LINK) and the files whose names the wildcard pattern `pattern`
// selects, in the host's order; `.` and `..` are never given. `search` is
// the open listing with its first entry in `entry`, or nullptr when the
// folder holds nothing of the kind; find_next and find_close as for a
// search. False when the folder cannot be listed.
bool list_folder(const Folder& folder, const std::string& pattern, FindSearch*& search, FindEntry& entry);

struct OpenedFile;  // one file open for reading; owned by the host layer

// Opens the regular file that `entry` (from find_file or a search) found,
// for binary reading, sharing it with other readers and writers, without
// waiting. nullptr if it cannot be opened or is no disk file; a directory is
// never opened. Should something else take the file's name between its
// lookup and its opening, reading it fails (read_block).
OpenedFile* open_for_reading(const FindEntry& entry);

// Reads up to `size` bytes into `buffer` and sets `count`. Fewer bytes than
// asked mean the end of the file: a read that stops short before the size
// the entry gave is followed by more reads. False when a read failed, and
// when the file is no longer what its lookup found: it ends before the size
// the entry gave, or reads on past it while no regular file.
bool read_block(OpenedFile* file, void* buffer, size_t size, size_t& count);

void close_file(OpenedFile* file);

// Whether reading the file `entry` found would wait for the disk now.
enum ReadWait { READ_WAITS, READ_READY, READ_UNKNOWN };
ReadWait reading_would_wait(const FindEntry& entry);

// Says that the files `entries` found are about to be read, one after
// another, so that the host may fetch them meanwhile. Changes no result.
void advise_reading(const std::vector<FindEntry>& entries);

// The program's argument words, argv[0] first, as UTF-8: on POSIX `argv`
// as it is; on Windows the words that the C runtime splits from the wide
// command line, so that every name reaches the program exactly, whatever
// the code page.
std::vector<std::string> argument_words(int argc, char** argv);

// Sets standard output up so that each print reaches a terminal at once,
// while output to a file or a pipe stays buffered.
void prepare_output();

// Writes `text` (UTF-8, lines ended by "\n") to `stream`, which is stdout or
// stderr, as the platform's text streams do. False when it could not be
// written.
bool write_text(FILE* stream, const std::string& text);

// Whether standard error is a terminal (a console on Windows).
bool error_is_terminal();

// Readies the status line, once, at the start of a run that may show one,
// whether standard error is a terminal or not: the run then makes the same
// system calls either way, but for the status line's own writes. From then
// on Ctrl-C (and the other signals that end a program from its terminal)
// erases a status line that stands, then ends the program: on POSIX as the
// signal would, so that the shell sees it interrupted; on Windows with
// `interruptedStatus`, since Windows' own end on Ctrl-C gives a negative
// status, which `if errorlevel 1` in a batch file takes for success.
void prepare_status(int interruptedStatus);

// The width in columns of the terminal behind standard error; 80 when it
// cannot be told. Read again only after the terminal was resized.
int terminal_columns();

// Shows `line`, which must fit the terminal, as the status line on
// standard error, in place of the one shown before.
void show_status(const std::string& line);

// Erases the status line, if one stands; before anything else is written.
void erase_status();
