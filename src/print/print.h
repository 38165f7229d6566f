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

// Sets the output streams up (host/host.h's prepare_output) and notes
// which of them are terminals. Once, before anything is printed.
void prepare_printing();

// Writes `text` to standard output. False when it could not be written.
bool print_out(const std::string& text);

// Writes `text` to standard error.
void print_error(const std::string& text);

// `text` as a terminal is shown it: each control character as `?`, a line
// end that ends it kept.
std::string terminal_text(const std::string& text);
