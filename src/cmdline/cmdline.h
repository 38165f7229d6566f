// The command line: switches and exactly two file items, in any order, read
// by the program's grammar (settings/settings.h).
//
// kestro's grammar: words are taken as the host delivers them. Within a
// word, `,` separates items; `-` or `/` begins a switch item that runs to
// the end of the word; an unquoted file item ends at the first `,` or `/`;
// a `"` that reaches the program opens a file item that runs to the next
// `"`.
//
// The words grammar (kestro-tree on POSIX): each word is one item. A word
// that begins with `-` is a switch item, until a word `--`; any other word is
// a path, `/`, `,` and `"` included. An empty path is a usage error.
//
// Switches, in either: d0, d1, d2 (display level), dd, dm, d+ (list modes), h
// and t, in either case, and z where the program takes it; the last one
// given for a field wins. Anything else is a usage error. kestro-tree also
// reads the words `--help` and `--version`; kestro reads them as switches.
#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

// What a command line asks for.
enum Request { REQUEST_RUN, REQUEST_HELP, REQUEST_VERSION, REQUEST_USAGE };

// Reads the words argv[1] to argv[argc - 1] by `reader`'s grammar into
// `target` and the two texts. REQUEST_USAGE on any usage error, with what
// is wrong in `reason` where the grammar tells (the words grammar); the
// settings and texts may then be partly written.
Request read_arguments(int argc, const char* const* argv, const Program& reader, Settings& target,
                       std::string& sourceText, std::string& destText, std::string& reason);

// kestro's grammar: true for a valid command line.
bool parse_arguments(int argc, const char* const* argv, Settings& target, std::string& sourceText,
                     std::string& destText);

// Reads the program's argument words, its name first, into the
// process-wide settings, and returns only when they ask for a run: the
// usage text, the help or the version end the run.
void parse_command_words(const std::vector<std::string>& words, std::string& sourceText, std::string& destText);

// The two programs as they read their command lines and print paths:
// kestro-tree on POSIX reads words and prints Linux paths, on Windows it
// reads kestro's grammar and prints Windows paths.
extern const Program KESTRO_PROGRAM;
Program kestro_tree_program();

// Prints the usage text on standard error, after `reason` when there is
// one, and ends with STATUS_FATAL.
[[noreturn]] void show_usage(const std::string& reason = std::string());
