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
#include <memory>
#include <string>
#include <vector>

// The platform's own spelling of command lines and paths: on POSIX each
// word is one item and `/` separates folders; on Windows `/` begins a
// switch and `\` separates folders.
enum NativeSpelling { SPELLING_POSIX, SPELLING_WINDOWS };
extern const NativeSpelling NATIVE_SPELLING;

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
struct FolderNode;

struct FindEntry {
  uint32_t attributes = 0;          // ATTRIBUTE_DIRECTORY for a directory, else file bits
  int64_t writeTime = TIME_UNKNOWN; // last write, whole seconds since 1970 UTC
  uint64_t size = 0;                // length in bytes; 0 for a directory
  FileId id;
  std::string name;      // the stored name, without directory
  // Where the host found it, a path or the folder it was found in:
  // open_for_reading opens this very entry, not a look-alike.
  std::string location;
  std::shared_ptr<FolderNode> folder;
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

// A folder, found once and kept: lookups and listings in it start from it,
// not from the top, so that a file a thousand folders down is found as
// fast as one at the top. Handles share what they hold; the host keeps a
// bounded number of them open, and opens again one that it closed, as it
// was found. A folder that is not there is a handle all the same: nothing
// is found in it, and it cannot be listed.
struct FolderNode;  // owned by the host layer
using FolderHandle = std::shared_ptr<FolderNode>;

// The folder `dir`, a directory as the program spells it (empty for the
// current one, or ending in `\` or in a drive prefix), read as typed paths
// are read.
FolderHandle top_folder(const std::string& dir);

// The folder below `parent` that the stored name `name` names, found by
// its match as a file is (find_in).
FolderHandle subfolder(const FolderHandle& parent, const FolderName& name);

// Whether the folder is there: a folder, or a link to one.
bool folder_found(const FolderHandle& folder);

// Whether two folders that are there are one folder: the same path, or a
// link to the other. False when the host cannot tell.
bool same_folder(const FolderHandle& a, const FolderHandle& b);

// Looks up the regular file `name` in `folder` by `match`. `name` is one
// name as a search stored it (or made from one): it is never parsed, so
// `\`, `:`, `*`, `?` and trailing dots are part of it, and it finds itself,
// not its look-alikes. A directory, or anything else that is no regular
// file, is no answer: a folder is no copy of a file. An empty name names
// nothing. False (entry unchanged) when nothing is found.
bool find_in(const FolderHandle& folder, const std::string& name, NameMatch match, FindEntry& entry);

// Whether the last find_in that found nothing, or open_for_reading that
// opened nothing, failed for want of descriptors to open a folder, a
// listing or the file (POSIX; never on Windows): the file is then not known
// to be missing.
bool lacked_descriptors();

// find_in in the directory `dir`, ignoring case.
bool find_file(const std::string& dir, const std::string& name, FindEntry& entry);

// Starts a listing of `folder`: every directory in it (links marked
// ATTRIBUTE_LINK), and the files and the other entries (ATTRIBUTE_OTHER)
// whose names the wildcard pattern `pattern` selects, in the host's order;
// `.` and `..` are never given. `search` is the open listing with its first
// entry in `entry`, or nullptr when the folder holds nothing of the kind;
// find_next and find_close as for a search. False when the folder cannot be
// listed.
bool list_folder(const FolderHandle& folder, const std::string& pattern, FindSearch*& search, FindEntry& entry);

struct OpenedFile;  // one file open for reading; owned by the host layer

// Where a file's bytes are read from. A source is read as the system holds
// it. A copy is read from its disk: right after a copy was made its bytes
// are still in memory, and a check that reads them there proves nothing of
// what the disk took. On Windows the copy is read past the cache; on POSIX
// prepare_reading readies it.
enum ReadFrom { READ_AS_HELD, READ_FROM_DISK };

// Opens the regular file that `entry` (from find_in or a search) found,
// for binary reading, sharing it with other readers and writers, without
// waiting. nullptr if it cannot be opened or is no disk file; a directory is
// never opened. Should something else take the file's name between its
// lookup and its opening, reading it fails (read_block).
OpenedFile* open_for_reading(const FindEntry& entry, ReadFrom from);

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

// A file that a batch will read, and where from.
struct PlannedRead {
  FindEntry entry;
  ReadFrom from;
  bool readAhead;  // worth fetching while the files before it are compared
};

// Readies the files `reads` found, about to be read one after another:
// each copy (READ_FROM_DISK) so that its bytes come from its disk (on
// POSIX its pending writes are written and its pages dropped, where the
// file system keeps pages), and those marked readAhead fetched meanwhile.
// Changes no result but one: a copy whose pending writes could not be
// written (its disk does not hold it) fails to read. A copy that this did
// not ready, or that changed since, is readied when it is opened.
void prepare_reading(const std::vector<PlannedRead>& reads);

// Whether prepare_reading and reading_would_wait do anything here. Where
// they do not (Windows reads a copy past its cache on opening, and reads
// ahead on its own), the comparison spares the lookups that would feed them.
extern const bool READING_PREPARED;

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

// Shows `line`, which must fit the terminal, as the status line on standard
// error, in place of the one shown before; `columns` holds the columns that
// each of its characters takes.
void show_status(const std::string& line, const std::vector<unsigned char>& columns);

// Erases the status line, if one stands; before anything else is written.
// A terminal narrowed since it was shown may have split it into several
// rows (most terminals do, xterm cuts it instead): those rows are erased
// too, where the terminal's report of its cursor shows that it split it.
void erase_status();

// The text (lines) written on standard error should the program be
// interrupted from now on, after the status line is erased; empty for
// none.
void set_interrupt_text(const std::string& text);
