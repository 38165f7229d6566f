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

bool is_dot_or_dot_dot(std::string_view component);

// Windows looks a component up without its trailing dots (`x.` is `x`);
// false for a component of dots alone other than `.` and `..`.
bool drop_trailing_dots(std::string& component);

// `text` as a POSIX path that can be used as it stands: no wildcard, no
// component that is empty or ends in a dot, and short enough for one system
// call. Most paths the comparison builds are such.
bool direct_path(const std::string& text, std::string& out);

// The POSIX path of the directory `path` spells, with its components as
// written (trailing dots dropped); false when a component is a wildcard.
bool spelled_parent(const HostPath& path, std::string& out);

// Appends one component to a POSIX path that is empty, "/" or a path.
void append_component(std::string& path, const std::string& component);

// The directory part of a POSIX path: "." or "/" when it has none.
std::string parent_of(const std::string& posixPath);

// The last component of a POSIX path.
const char* base_name(const std::string& posixPath);
