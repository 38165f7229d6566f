#include "host/posix_path.h"

#include <limits.h>

#include "host/ascii.h"
#include "host/wildcard.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive_prefix(const std::string& path) {
  const char c = ascii_lower(path.size() >= 2 ? path[0] : '\0');
  return c >= 'a' && c <= 'z' && path[1] == ':';
}

}  // namespace

bool split_host_path(const std::string& path, HostPath& out) {
  const size_t begin = has_drive_prefix(path) ? 2 : 0;
  out.dirs.clear();
  if (begin == path.size()) {
    if (begin == 0) return false;
    out.absolute = false;
    out.last = ".";
    return true;
  }
  out.absolute = is_separator(path[begin]);
  size_t start = begin;
  for (size_t i = begin; i < path.size(); ++i) {
    if (!is_separator(path[i])) continue;
    if (i > start) out.dirs.emplace_back(path, start, i - start);
    start = i + 1;
  }
  out.last.assign(path, start, std::string::npos);
  return !out.last.empty();
}

bool is_dot_or_dot_dot(std::string_view component) {
  return component == "." || component == "..";
}

bool drop_trailing_dots(std::string& component) {
  if (is_dot_or_dot_dot(component)) return true;
  const size_t end = component.find_last_not_of('.');
  if (end == std::string::npos) return false;
  component.resize(end + 1);
  return true;
}

bool direct_path(const std::string& text, std::string& out) {
  const size_t begin = has_drive_prefix(text) ? 2 : 0;
  const size_t size = text.size() - begin;
  if (size == 0 || size >= PATH_MAX) return false;
  out.resize(size);
  const char* from = text.data() + begin;
  char* to = &out[0];
  char previous = '\0';
  for (size_t i = 0; i < size; ++i) {
    char c = from[i];
    if (c == '\\') c = '/';
    if (c == '*' || c == '?' || (c == '/' && i > 0 && (previous == '/' || previous == '.'))) return false;
    to[i] = c;
    previous = c;
  }
  return previous != '/' && previous != '.';
}

bool spelled_parent(const HostPath& path, std::string& out) {
  out = path.absolute ? "/" : "";
  for (std::string component : path.dirs) {
    if (!drop_trailing_dots(component) || has_wildcard(component)) return false;
    append_component(out, component);
  }
  if (out.empty()) out = ".";
  return true;
}

void append_component(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

std::string parent_of(const std::string& posixPath) {
  const size_t slash = posixPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : posixPath.substr(0, slash);
}

const char* base_name(const std::string& posixPath) {
  return posixPath.c_str() + (posixPath.rfind('/') + 1);
}
