#include "filespec/filespec.h"

#include "host/host.h"
#include "host/wildcard.h"

FileSpec sourceSpec;
FileSpec destSpec;

bool is_directory(const std::string& path) {
  FindEntry entry;
  FindSearch* search = find_first(path, entry);
  if (!search) return false;
  find_close(search);
  return (entry.attributes & ATTRIBUTE_DIRECTORY) != 0;
}

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A drive prefix is a letter and a colon; `1:` begins a name like any other
// text, on both systems.
bool has_drive_letter(const std::string& text) {
  const char c = text.size() >= 2 ? text[0] : '\0';
  return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && text[1] == ':';
}

// The text after the last `\` or `/`.
std::string last_component(const std::string& text) {
  const size_t slash = text.find_last_of("\\/");
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

bool names_pattern(const std::string& text) { return has_wildcard(last_component(text)); }

std::string as_folder(const std::string& text) {
  if (text.empty() || text.back() == ':' || is_separator(text.back())) return text;
  return text + '\\';
}

char split_file_spec(const std::string& text, const std::string& dirPattern,
                     const std::string& defaultExt, FileSpec& parts) {
  std::string work = text;
  // An item whose last component holds a wildcard is a pattern, whatever
  // its search finds first: folders such as `.git` or `2023` list before
  // most files, and would turn `work\*.*` into `work\*.*\*.*`.
  if (!names_pattern(work) && is_directory(work)) {
    work = as_folder(work) + dirPattern;
  }
  char drive = '\0';
  if (has_drive_letter(work)) {
    drive = work[0];
    work.erase(0, 2);
  }
  // Both systems read `/` as a separator too: the directory is what the
  // search lists, so that each name is looked up where it was found.
  const std::string component = last_component(work);
  const size_t nameStart = work.size() - component.size();
  const size_t dot = component.find('.');
  parts.dir = work.substr(0, nameStart);
  parts.name = component.substr(0, dot);
  parts.ext = dot == std::string::npos ? defaultExt : component.substr(dot + 1);
  return drive;
}

namespace {

void join_drive(char drive, FileSpec& parts) {
  if (drive) parts.dir = std::string(1, drive) + ":" + parts.dir;
}

}  // namespace

void prepare_file_specs(const std::string& sourceText, const std::string& destText) {
  join_drive(split_file_spec(sourceText, "*.*", "*", sourceSpec), sourceSpec);
  // A destination folder keeps each source file's name whole: completed with
  // the source's pattern, `notes.old.txt` selected by `*.txt` would be
  // paired with `notes.txt`.
  join_drive(split_file_spec(destText, "*.*", "*", destSpec), destSpec);
}

std::string source_search_pattern() {
  std::string pattern = sourceSpec.dir + sourceSpec.name;
  if (!sourceSpec.ext.empty()) pattern += "." + sourceSpec.ext;
  return pattern;
}

namespace {

// The length in bytes of the character at `i`: a UTF-8 sequence, or alone a
// byte that begins none. Names are UTF-8 on both builds, and a character cut
// in two would name no file.
size_t char_length(const std::string& text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  const size_t wanted = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 1;
  size_t length = 1;
  while (length < wanted && i + length < text.size() &&
         (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

}  // namespace

std::string map_name(const std::string& sourcePart, const std::string& pattern) {
  std::string out;
  size_t cursor = 0;
  for (size_t p = 0; p < pattern.size(); p += char_length(pattern, p)) {
    if (pattern[p] == '*') return out + sourcePart.substr(cursor);
    const size_t taken = cursor < sourcePart.size() ? char_length(sourcePart, cursor) : 0;
    if (pattern[p] == '?') {
      if (taken == 0) return out;
      out.append(sourcePart, cursor, taken);
    } else {
      out.append(pattern, p, char_length(pattern, p));
    }
    cursor += taken;
  }
  return out;
}

std::string destination_name(const std::string& sourceName) {
  const size_t dot = sourceName.find('.');
  const std::string base = sourceName.substr(0, dot);
  const std::string ext = dot == std::string::npos ? std::string() : sourceName.substr(dot + 1);
  const std::string mappedExt = map_name(ext, destSpec.ext);
  const std::string mappedBase = map_name(base, destSpec.name);
  return mappedExt.empty() ? mappedBase : mappedBase + "." + mappedExt;
}
