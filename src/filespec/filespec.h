// File specifications: the two file items turned into directory, name
// pattern and extension pattern, and the destination name of a source file.
//
// An item that the host's search reports as a directory is completed with
// "*.*", the source and the destination alike, so that each source file is
// paired with the copy of its own name. The parts keep the item's text as
// typed, for the file system; what is printed is lowered (ASCII) from them.
#pragma once

#include <string>

struct FileSpec {
  std::string dir;   // up to and including the last `\` or `/`, drive prefix first
  std::string name;  // the last component up to its first `.`
  std::string ext;   // the rest after that `.`, or the default extension
};

// The two prepared file specifications, written by prepare_file_specs; a
// tree's walk (tree/tree.h) then makes a destination that names a folder
// that folder, whether or not it exists.
extern FileSpec sourceSpec;
extern FileSpec destSpec;

// Whether the last component of the file item `text` holds a wildcard: such
// an item is a pattern, never a directory.
bool names_pattern(const std::string& text);

// The folder item `text` ready for a name after it: with a `\` added, unless
// it is empty or ends in a separator or a drive's colon.
std::string as_folder(const std::string& text);

// Whether the first entry that a search for `path` gives is a directory.
bool is_directory(const std::string& path);

// Splits `text`, completed with `dirPattern` when it names a directory,
// into `parts`. Gives the drive letter as typed, or '\0' for none; the
// letter is not part of `parts.dir`.
char split_file_spec(const std::string& text, const std::string& dirPattern,
                     const std::string& defaultExt, FileSpec& parts);

// Fills sourceSpec and destSpec from the two file items.
void prepare_file_specs(const std::string& sourceText, const std::string& destText);

// The pattern that selects the source files: dir, name, and "." with ext
// when ext is not empty.
std::string source_search_pattern();

// Lays `pattern` over `sourcePart` as a renaming copy does: `*` takes the
// rest of the source part, `?` one source character, any other character
// stands in for one. A character is one UTF-8 sequence.
std::string map_name(const std::string& sourcePart, const std::string& pattern);

// The destination file name for the source name `sourceName`, through
// destSpec's name and extension patterns. It keeps the case of both, so
// that lowering its result gives what lowering them first would.
std::string destination_name(const std::string& sourceName);
