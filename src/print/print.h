// What the programs write: the lines about pairs on standard output, their
// messages on standard error.
//
// Where a stream is a terminal, each control character in what is written
// to it (U+0000 to U+001F, U+007F, U+0080 to U+009F) is shown as `?`, as ls
// shows it, so that no name can move the cursor, hide what follows or
// split a line; only the line end that ends a text is written as it is.
// Redirected or piped, the bytes are written as they stand, for scripts.
// A status line that stands on the terminal is erased before anything
// else is written.
#pragma once

#include <string>

// How a program prints paths. kestro's manner: the parts it makes joined by
// `\`, ASCII letters lowered, and a missing file's path raised. kestro-tree
// prints each name as stored, joined by the platform's separator; on POSIX
// a `\` typed in a path is shown as `/` too.
struct PathStyle {
  char separator;  // put between folders and the names below them
  char retyped;    // a character of a typed path shown as the separator, or '\0'
  bool lowered;    // kestro's manner
};
const PathStyle KESTRO_PATHS = {'\\', '\0', true};
const PathStyle POSIX_PATHS = {'/', '\\', false};
const PathStyle WINDOWS_PATHS = {'\\', '\0', false};

// A path as typed (a folder's directory, or a pattern) as `style` prints it.
std::string printed_typed(const std::string& typed, const PathStyle& style);

// Appends the stored name `name` to the printed path `path`, and after a
// folder's name its separator.
void append_printed(std::string& path, const std::string& name, const PathStyle& style);
void append_printed_folder(std::string& path, const std::string& name, const PathStyle& style);

// A printed path as a missing file's text names it.
std::string printed_missing(const std::string& path, const PathStyle& style);

// Sets the output streams up (host/host.h's prepare_output) and notes
// which of them are terminals. Once, before anything is printed.
void prepare_printing();

// Writes `text` to standard output. False when it could not be written.
bool print_out(const std::string& text);

// Writes `text` and then `end` (a line end, or a NUL byte) to standard
// output: on a terminal `text` is shown safely as a whole, the end kept.
bool print_line(const std::string& text, char end);

// Writes `text` to standard error.
void print_error(const std::string& text);

// `text` as a terminal is shown it: each control character as `?`, a line
// end that ends it kept.
std::string terminal_text(const std::string& text);
