/*
 * Splits the program's paths into a HostPath and builds POSIX paths from its parts.
 * split_host_path strips a drive prefix, cuts the last component at the final separator and hands
 * the rest to split_dirs; split_host_entry takes the name whole. The dot helpers give a component
 * as Windows reads it.
 */
#include "host/posix_path.h"

#include "host/ascii.h"
#include "host/wildcard.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

size_t drive_prefix_length(const std::string& path) {
  // path[1] is read only after the size check, so "c" alone gives 0; "c:x" gives 2.
  const char c = ascii_lower(path.size() >= 2 ? path[0] : '\0');
  return c >= 'a' && c <= 'z' && path[1] == ':' ? 2 : 0;
}

// Splits path[begin, end) at its separators into out.absolute and out.dirs.
void split_dirs(const std::string& path, size_t begin, size_t end, HostPath& out) {
  out.dirs.clear();
  out.absolute = begin < end && is_separator(path[begin]);
  size_t start = begin;
  // Running to `end` inclusive flushes the final run, and empty runs are skipped: "a\\\\b" gives
  // "a", "b".
  for (size_t i = begin; i <= end; ++i) {
    if (i < end && !is_separator(path[i])) continue;
    if (i > start) out.dirs.emplace_back(path, start, i - start);
    start = i + 1;
  }
}

}  // namespace

bool split_host_path(const std::string& path, HostPath& out) {
  const size_t begin = drive_prefix_length(path);
  // A lone drive prefix ("c:") names the current directory; an empty path names nothing.
  if (begin == path.size()) {
    if (begin == 0) return false;
    out.dirs.clear();
    out.absolute = false;
    out.last = ".";
    return true;
  }
  size_t lastStart = path.size();
  while (lastStart > begin && !is_separator(path[lastStart - 1])) --lastStart;
  // A trailing separator leaves no last component.
  if (lastStart == path.size()) return false;
  split_dirs(path, begin, lastStart, out);
  out.absolute = is_separator(path[begin]);
  out.last.assign(path, lastStart, std::string::npos);
  return true;
}

bool split_host_entry(const std::string& dir, const std::string& name, HostPath& out) {
  if (name.empty()) return false;
  split_dirs(dir, drive_prefix_length(dir), dir.size(), out);
  out.last = name;
  return true;
}

bool is_dot_or_dot_dot(std::string_view component) {
  return component == "." || component == "..";
}

bool drop_trailing_dots(std::string& component) {
  if (is_dot_or_dot_dot(component)) return true;
  // Dots alone, other than "." and "..", give npos and name nothing; "x.." keeps index 0, giving
  // "x".
  const size_t end = component.find_last_not_of('.');
  if (end == std::string::npos) return false;
  component.resize(end + 1);
  return true;
}

bool windows_reading(const std::string& component, std::string& out) {
  out = component;
  return drop_trailing_dots(out) && out != component;
}

bool spelled_parent(const HostPath& path, std::string& out) {
  out = path.absolute ? "/" : "";
  for (const std::string& component : path.dirs) {
    if (has_wildcard(component)) return false;
    append_component(out, component);
  }
  if (out.empty()) out = ".";
  return true;
}

void append_component(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

const char* base_name(const std::string& posixPath) {
  // With no '/', rfind's npos plus one wraps to 0, so the whole path is its own base name.
  return posixPath.c_str() + (posixPath.rfind('/') + 1);
}
