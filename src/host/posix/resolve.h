// Resolving a path as the program spells it to the entry it names, the way
// Windows does: each component is matched ignoring case, an exact match
// first, else the first entry in listing order that is equal ignoring case.
// Each component is looked up as it stands first and, only when that finds
// nothing and the path is not literal, as Windows reads it
// (host/posix/path.h). The last component is a name, never parsed: it may
// hold `\`, `:`, `*` or `?`. A directory component holding a wildcard names
// nothing.
// Only regular files and directories take part (after following symbolic
// links), a directory component only matches a directory, and a last
// component that must be a file (HostPath::fileOnly) only a regular file: a
// FIFO, socket, device or dangling link never hides a real file.
// A component to be matched exactly (a twin's, HostPath::exactDirs and
// exactLast) is taken only under that very name as its directory's listing
// shows it; a path with one is always walked (step 3) and not remembered.
// Directories are walked with search permission alone; a directory's
// listing is read only where a name must be folded.
//
// Where a lookup happens:
//  1. The path is tried as it stands (one stat), unless its directory is one
//     in which names had to be folded before. An exact match that is a
//     regular file or a directory is the answer.
//  2. In a directory where names had to be folded, the directory's kept
//     listing (host/posix/listing.h says when it is trusted, and when a
//     lookup may take it all the same) gives the stored name, which one stat
//     then confirms; through a listing that may be behind its directory, the
//     name as given is tried first.
//  3. Otherwise the path is walked one directory descriptor at a time; each
//     component is tried as spelled, then matched against the listing. The
//     walk has no length limit. A directory in which it had to fold a name,
//     or whose path it had to fold or read as Windows reads it, is
//     remembered for step 2: its stored path stands while the listings that
//     chose its components (and showed no entry of a name as spelled that
//     it read as Windows does) are trusted.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "host/posix/path.h"

// Directories on the way are opened for search only: a folder that may be
// passed through but not listed is still passed through.
const int WALK_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;

// What a component may be.
enum Wanted { WANT_DIRECTORY, WANT_FILE, WANT_FILE_OR_DIRECTORY };

// Finds the entry `name` in the directory open as `dirfd`, as a lookup finds
// a stored name there: by `match`; ignoring case, the name as it stands
// first, then one equal ignoring case, then (unless `literal`) as Windows
// reads it. `stored` becomes the name it is stored under.
bool find_at(int dirfd, const std::string& name, NameMatch match, bool literal, Wanted wanted,
             std::string& stored, struct stat& st);

struct Resolved {
  std::string real;  // the POSIX path with every component as stored
  struct stat st;    // a regular file or a directory
};

// Looks up the one regular file or directory that `path` names (a regular
// file only, or a directory only, where the path says so). False when
// there is none.
bool resolve(const HostPath& path, Resolved& out);

// Opens the directory that holds the last component of `path`, each of its
// directories resolved as above, for search only; -1 when one is missing.
// `real` becomes the directory's POSIX path with stored names.
int open_parent_directory(const HostPath& path, std::string& real);

// Opens `real`, a POSIX path of stored names that a lookup gave, with
// `flags`; a path too long for one call is walked one directory at a time.
int open_real(const std::string& real, int flags);
