// The program's paths read the POSIX way, as Windows reads them: `\` and `/`
// both separate directories, a drive prefix names the one file system there
// is (`c:\x` is `/x`, `c:x` is `x`, `c:` alone the current directory), and
// `.` and `..` are read by the text before any lookup (`x\..` is nothing, a
// `..` above a relative path's start climbs from the current directory, at
// the root it stays there). A path that ends in a separator names the
// directory before it, and only a directory; `\` and `c:\` name the root. A path that begins with `\\?\` is taken
// literally, as Windows takes it: what follows must be an absolute drive
// path (`\\?\c:\work`), no `.` or `..` is read, and no component is read
// without its trailing dots or blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

struct HostPath {
  bool absolute;
  bool literal;                   // from `\\?\`: components as they stand only
  bool directoryOnly;             // ended in a separator: names a directory only
  bool fileOnly;                  // names a regular file only
  std::vector<std::string> dirs;  // directory components, in order
  size_t storedFrom;              // dirs from here on are stored names: a
                                  // wildcard in one is part of its name
  std::vector<bool> exactDirs;    // which dirs name only their exact entry
  std::string last;               // the final component, never empty
  bool exactLast;                 // `last` names only its exact entry
  bool anyExact;                  // some component does
};

// Splits `path` into its components; the current directory and the root are
// the last component `.`. False for a path that names nothing (empty, or a
// `\\?\` path that is not absolute or holds `.` or `..`).
bool split_host_path(const std::string& path, HostPath& out);

// Splits the directory `dir` (empty, a drive prefix, or a path that may end
// in a separator) into `out`, adds the stored names `below` as directory
// components as they stand, each with its match, and makes `name` the last
// component as it stands, whatever it holds, with `match`. False for an
// empty name, or a directory that names nothing.
bool split_host_entry(const std::string& dir, const std::vector<FolderName>& below, const std::string& name,
                      NameMatch match, HostPath& out);

bool is_dot_or_dot_dot(std::string_view component);

// `component` as Windows reads it, when that differs from it as it stands: a
// directory component loses one trailing dot (`sub.` is `sub`, `sub..` is
// `sub.`), a last component all its trailing dots and blanks (`x. .` is
// `x`). False when there is no such other reading, or it would be empty.
bool windows_reading(const std::string& component, bool last, std::string& out);

// The POSIX path of the directory that `path.dirs` spell, each component as
// written; "." for none. False when a typed component holds a wildcard,
// which names no directory.
bool spelled_parent(const HostPath& path, std::string& out);

// Appends one component to a POSIX path that is empty, "/" or a path.
void append_component(std::string& path, const std::string& component);

// The last component of a POSIX path.
const char* base_name(const std::string& posixPath);
