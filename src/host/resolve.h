// Resolving a path as the program spells it to the entry it names, the way
// Windows does: each component is matched ignoring case, an exact match
// first, else the first entry in listing order that is equal ignoring case.
// The last component is a name, never a pattern: a POSIX name may hold `*`
// or `?`. It is looked up as it is first and, only when that finds nothing
// and it ends in dots, as Windows reads it, without them.
// Only regular files and directories take part (after following symbolic
// links), and a directory component only matches a directory: a FIFO,
// socket, device or dangling link never hides a real file.
//
// Where a lookup happens:
//  1. The path is tried as it stands (one stat), unless its directory is one
//     in which names had to be folded before. An exact match that is a
//     regular file or a directory is the answer.
//  2. In a directory where names had to be folded, the directory's kept
//     listing (host/listing.h says when it is trusted) gives the stored name,
//     which one stat then confirms.
//  3. Otherwise the path is walked one directory descriptor at a time; each
//     component is tried as spelled, then matched against the listing. The
//     walk has no length limit. A directory in which it had to fold a name,
//     or whose path it had to fold, is remembered for step 2: its stored
//     path stands while the listings that chose its components are trusted.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "host/posix_path.h"

struct Resolved {
  std::string real;  // the POSIX path with every component as stored
  struct stat st;    // a regular file or a directory
};

// Looks up the one regular file or directory that `text` names. False when
// there is none.
bool resolve_path(const std::string& text, Resolved& out);

// Opens the directory that holds the last component of `path`, each of its
// directories resolved as above; -1 when one is missing or is a wildcard.
// `real` becomes the directory's POSIX path with stored names.
int open_parent_directory(const HostPath& path, std::string& real);

// Opens `text`, resolved as above, with `flags`, walking one descriptor at a
// time; for paths too long to be opened by name. -1 when it is not found.
int open_walked(const std::string& text, int flags);

// The answers of the last two lookups of regular files serve the next
// opening of the same path, once each: the comparison looks a pair up and
// opens it right after, and the file is not resolved twice. resolve_path
// remembers each answer here, and forgets any earlier answer for the same
// text first, whatever it finds: a slot holds the latest lookup of its text
// or nothing. take_recent gives the stored path and size when `text` is one
// of them. Should the file be replaced in between, the opening gets what
// now stands under the stored name, as an opening by name always does.
void remember_recent(const std::string& text, const std::string& real, const struct stat& st);
bool take_recent(const std::string& text, std::string& real, uint64_t& size);
