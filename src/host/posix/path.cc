#include "host/posix/path.h"

#include <cstdint>

#include "host/ascii.h"
#include "host/wildcard.h"

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_prefix(const std::string& path, size_t at) {
  const char c = ascii_lower(path.size() >= at + 2 ? path[at] : '\0');
  return c >= 'a' && c <= 'z' && path[at + 1] == ':';
}

const char LITERAL_PREFIX[] = "\\\\?\\";
const char DEVICE_PREFIX[] = "\\\\.\\";
const size_t PREFIX_SIZE = 4;

// Where the path proper begins: after a `\\?\` or `\\.\` prefix and a drive
// prefix. After either prefix the path must be an absolute drive path; after
// `\\?\` it is literal (`\\.\c:\x` is read as `c:\x` is).
bool path_start(const std::string& path, size_t& begin, bool& literal) {
  literal = path.compare(0, PREFIX_SIZE, LITERAL_PREFIX) == 0;
  const bool prefixed = literal || path.compare(0, PREFIX_SIZE, DEVICE_PREFIX) == 0;
  begin = prefixed ? PREFIX_SIZE : 0;
  if (is_drive_prefix(path, begin)) {
    begin += 2;
  } else if (prefixed) {
    return false;
  }
  return !prefixed || (begin < path.size() && path[begin] == '\\');
}

// Adds one component, reading `.` and `..` by the text unless `literal`,
// where they name nothing. False when the path names nothing.
bool add_component(std::string component, bool literal, HostPath& out) {
  if (!is_dot_or_dot_dot(component)) {
    out.dirs.push_back(std::move(component));
    return true;
  }
  if (literal) return false;
  if (component == "..") {
    if (!out.dirs.empty() && out.dirs.back() != "..") {
      out.dirs.pop_back();
    } else if (!out.absolute) {
      out.dirs.push_back(component);  // climbs from the current directory
    }
  }
  return true;
}

// Splits path[begin, end) at its separators into `out.dirs`. A literal path
// is split at `\` alone, and an empty component there names nothing.
bool split_components(const std::string& path, size_t begin, size_t end, HostPath& out) {
  const auto separates = [&](char c) { return out.literal ? c == '\\' : is_separator(c); };
  out.dirs.clear();
  out.absolute = begin < end && separates(path[begin]);
  size_t start = out.absolute ? begin + 1 : begin;
  for (size_t i = start; i <= end; ++i) {
    if (i < end && !separates(path[i])) continue;
    if (i == start && out.literal && i < end) return false;
    if (i > start && !add_component(path.substr(start, i - start), out.literal, out)) return false;
    start = i + 1;
  }
  return true;
}

}  // namespace

bool split_host_path(const std::string& path, HostPath& out) {
  size_t begin;
  if (!path_start(path, begin, out.literal)) return false;
  out.directoryOnly = false;
  out.fileOnly = false;
  out.storedFrom = SIZE_MAX;
  out.exactDirs.clear();
  out.exactLast = false;
  out.anyExact = false;
  if (begin == path.size()) {  // empty, or a drive prefix alone
    if (begin == 0) return false;
    out.dirs.clear();
    out.absolute = false;
    out.last = ".";
    return true;
  }
  if (!split_components(path, begin, path.size(), out)) return false;
  out.exactDirs.assign(out.dirs.size(), false);
  out.directoryOnly = is_separator(path.back());
  if (out.dirs.empty()) {
    out.last = ".";  // the current directory, or the root
    return true;
  }
  out.last = std::move(out.dirs.back());
  out.dirs.pop_back();
  out.exactDirs.pop_back();
  return true;
}

bool split_host_entry(const std::string& dir, const std::vector<FolderName>& below, const std::string& name,
                      NameMatch match, HostPath& out) {
  size_t begin;
  if (name.empty() || !path_start(dir, begin, out.literal)) return false;
  if (!split_components(dir, begin, dir.size(), out)) return false;
  out.storedFrom = out.dirs.size();
  out.exactDirs.assign(out.dirs.size(), false);
  out.anyExact = match == MATCH_EXACTLY;
  for (const FolderName& folder : below) {
    out.dirs.push_back(folder.name);
    out.exactDirs.push_back(folder.match == MATCH_EXACTLY);
    out.anyExact = out.anyExact || folder.match == MATCH_EXACTLY;
  }
  out.directoryOnly = false;
  out.fileOnly = false;
  out.last = name;
  out.exactLast = match == MATCH_EXACTLY;
  return true;
}

bool is_dot_or_dot_dot(std::string_view component) {
  return component == "." || component == "..";
}

bool windows_reading(const std::string& component, bool last, std::string& out) {
  if (is_dot_or_dot_dot(component)) return false;
  out = component;
  if (last) {
    const size_t end = out.find_last_not_of(". ");
    out.resize(end == std::string::npos ? 0 : end + 1);
  } else if (out.back() == '.' && out.find_first_not_of('.') != std::string::npos) {
    out.pop_back();
  }
  return !out.empty() && out != component;
}

bool spelled_parent(const HostPath& path, std::string& out) {
  out = path.absolute ? "/" : "";
  for (size_t i = 0; i < path.dirs.size(); ++i) {
    if (i < path.storedFrom && has_wildcard(path.dirs[i])) return false;
    append_component(out, path.dirs[i]);
  }
  if (out.empty()) out = ".";
  return true;
}

void append_component(std::string& path, const std::string& component) {
  if (!path.empty() && path.back() != '/') path += '/';
  path += component;
}

const char* base_name(const std::string& posixPath) {
  return posixPath.c_str() + (posixPath.rfind('/') + 1);
}
