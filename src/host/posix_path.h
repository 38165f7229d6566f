// The program's paths read the POSIX way: `\` and `/` both separate
// directories, and a drive prefix names the one file system there is (`c:\x`
// is `/x`, `c:x` is `x`, `c:` alone the current directory).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HostPath {
  bool absolute;
  std::vector<std::string> dirs;  // directory components, in order
  std::string last;               // the final component, never empty
};

// Splits `path` into its components; false for a path that names nothing
// (empty, or ending in a separator).
bool split_host_path(const std::string& path, HostPath& out);

// Splits the directory `dir` (empty, a drive prefix, or a path that may end
// in a separator) into `out.absolute` and `out.dirs`, and makes `name` the
// last component as it stands, whatever it holds. False for an empty name.
bool split_host_entry(const std::string& dir, const std::string& name, HostPath& out);

bool is_dot_or_dot_dot(std::string_view component);

// Windows looks a component up without its trailing dots (`x.` is `x`);
// false for a component of dots alone other than `.` and `..`.
bool drop_trailing_dots(std::string& component);

// `component` as Windows reads it, when that differs from it as it stands:
// without its trailing dots. False when there is no such other reading.
bool windows_reading(const std::string& component, std::string& out);

// The POSIX path of the directory that `path.dirs` spell, each component as
// written; "." for none. False when a component holds a wildcard, which
// names no directory.
bool spelled_parent(const HostPath& path, std::string& out);

// Appends one component to a POSIX path that is empty, "/" or a path.
void append_component(std::string& path, const std::string& component);

// The last component of a POSIX path.
const char* base_name(const std::string& posixPath);
