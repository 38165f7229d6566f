// The host's file system, as the program sees it: a directory search in the
// manner of the Windows one, the reading of a file for comparison, and the
// writing of text to the console or a redirected stream.
//
// Paths use `\` (or `/`) between directories and may begin with a drive
// prefix such as `c:`. The last component of a search pattern may hold the wildcards `*`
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
// Neither a file nor a directory (a FIFO, socket, device, or a link that
// leads nowhere): given only by a folder's listing, so that a walk can name
// what it passes over.
const uint32_t ATTRIBUTE_OTHER = 0x80000000;

// A write time the host does not know. It is no second of any clock, so it
// equals no known time; two unknown times are equal. (1969-12-31 23:59:59,
// second -1, is a time like any other.)
const int64_t TIME_UNKNOWN = INT64_MIN;

// Which file of the file system an entry is, where the host tells it from a
// lookup: device and inode on POSIX. Zero and zero where it does not.
struct FileId {
  uint64_t volume = 0;
  uint64_t index = 0;
};

// One entry of a search, of a wildcard search or of a lookup alike. A
// lookup's entry (find_in, or find_first of a plain name) carries the size,
// time and identity of the file it found; a wildcard search's entries may
// leave them at 0, TIME_UNKNOWN and unknown where only asking for each file
// would tell them: look the name up for those.
struct FindEntry {
  uint32_t attributes = 0;          // ATTRIBUTE_DIRECTORY for a directory, else file bits
  int64_t writeTime = TIME_UNKNOWN; // last write, whole seconds since 1970 UTC
  uint64_t size = 0;                // length in bytes; 0 for a directory
  FileId id;
  std::string name;      // the stored name, without directory
  std::string location;  // where the host found it: open_for_reading opens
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

// How a stored name finds its entry. Ignoring case, as Windows finds it:
// the name as given first, else one that differs from it only in case. Or
// exactly: only an entry under that very name, as its folder's listing
// shows it. A name with a twin in its own folder (a name that differs from
// it only in case) is looked up exactly, so that two files never share one
// copy: a file system that ignores case itself (exFAT, FAT, a Windows
// share) answers a lookup of `photo.jpg` with `Photo.jpg`, and a backup
// onto one keeps one twin in the place of both.
enum NameMatch { MATCH_IGNORING_CASE, MATCH_EXACTLY };

// One stored name below a folder, as a listing gave it: one component,
// never parsed, so `\`, `*` or `?` in it are part of it.
struct FolderName {
  std::string name;
  NameMatch match;
};

// A folder: a directory as the program spells it (empty for the current
// one, or ending in `\` or in a drive prefix), then the stored names of the
// folders below it.
struct Folder {
  std::string dir;
  std::vector<FolderName> below;
};

// Looks up the regular file `name` in `folder`, each name below its
// directory looked up by its own match, and `name` by `match`. `name` is one
// name as a search stored it (or made from one): it is never parsed, so
// `\`, `:`, `*`, `?` and trailing dots are part of it, and it finds itself,
// not its look-alikes. A directory, or anything else that is no regular
// file, is no answer: a folder is no copy of a file. An empty name names
// nothing. False (entry unchanged) when nothing is found.
bool find_in(const Folder& folder, const std::string& name, NameMatch match, FindEntry& entry);

// find_in in the directory `dir`, ignoring case.
bool find_file(const std::string& dir, const std::string& name, FindEntry& entry);

// Whether the entries `a` and `b` that lookups found (find_first of a plain
// name) are one file or directory under two names: the same path, a link
// to the other, a hard link. False when the host cannot tell.
bool same_entry(const FindEntry& a, const FindEntry& b);

// Starts a listing of `folder`: every directory in it (links marked
// ATTRIBUTE_LINK), and the files and the other entries (ATTRIBUTE_OTHER)
// whose names the wildcard pattern `pattern` selects, in the host's order;
// `.` and `..` are never given. `search` is the open listing with its first
// entry in `entry`, or nullptr when the folder holds nothing of the kind;
// find_next and find_close as for a search. False when the folder cannot be
// listed.
bool list_folder(const Folder& folder, const std::string& pattern, FindSearch*& search, FindEntry& entry);

struct OpenedFile;  // one file open for reading; owned by the host layer

// Opens the regular file that `entry` (from find_in or a search) found,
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

// Whether the two open files are one file of the file system: a file
// compared with itself, through a link or a hard link, is no copy. False
// where the host cannot tell (a network share that numbers no files).
bool same_file(OpenedFile* a, OpenedFile* b);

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

// Whether standard output, or standard error, is a terminal (a console on
// Windows).
bool output_is_terminal();
bool error_is_terminal();

// Readies the program for Ctrl-C (and the other signals that end a program
// from its terminal), once, at its start: from then on such a signal
// erases a status line that stands, then ends the program. On POSIX as the
// signal would, so that the shell sees it interrupted; on Windows, after
// writing out what standard output holds, with `interruptedStatus`, since
// Windows' own end on Ctrl-C gives a negative status, which `if errorlevel
// 1` in a batch file takes for success.
void prepare_interrupt(int interruptedStatus);

// The width in columns of the terminal behind standard error; 80 when it
// cannot be told. Read again only after the terminal was resized.
int terminal_columns();

// Shows `line`, which must fit the terminal, as the status line on
// standard error, in place of the one shown before.
void show_status(const std::string& line);

// Erases the status line, if one stands; before anything else is written.
void erase_status();
