/*
 * Turns a program's argument words into settings and the two path texts, by one of two grammars
 * chosen through a Program record. read_arguments first looks for --help and --version, but only
 * for programs that take -z. It then hands the words to read_kestro_grammar or read_words, and
 * both feed each switch item to apply_switches, which writes straight into the given Settings.
 * parse_command_words runs this on the process-wide program and settings, and ends the run itself
 * through answer or show_usage on anything but a run request.
 */
#include "cmdline/cmdline.h"

#include <cstdio>
#include <cstring>

#include "host/ascii.h"
#include "host/host.h"

namespace {

// Acts on every character of a switch item; false on a character that is
// no switch. `D` takes the character after it along; `Z` is a switch where
// `takesZ`.
bool apply_switches(const char* item, bool takesZ, Settings& target) {
  // p can also advance inside the D case, so the loop ends only at the terminator. A `-` or `/`
  // met mid-item is skipped, which lets "-t-h" and "/d1/t" read as one run of switches.
  for (const char* p = item; *p; ++p) {
    switch (ascii_upper(*p)) {
      case '-':
      case '/':
        break;
      case 'D': {
        // At the end of the item, choice is the terminator, which falls to the level branch and
        // fails there, so a bare "-d" is a usage error and nothing past the string is read.
        const char choice = *++p;
        if (choice == 'd' || choice == 'D') {
          target.displayMode = MODE_LIST_DIFFER;
        } else if (choice == 'm' || choice == 'M') {
          target.displayMode = MODE_LIST_MISSING;
        } else if (choice == '+') {
          target.displayMode = MODE_LIST_BOTH;
        } else {
          // Any other choice is read as a digit: '3' gives 3 and 'x' a value outside 0..2, and
          // both are rejected. A valid level also puts the mode back to MODE_COMPARE, so "-dd -d2"
          // ends up comparing, while "-d0 -dd" keeps level 0 under the list mode.
          const int level = static_cast<unsigned char>(choice) - '0';
          if (level < 0 || level > 2) return false;
          target.displayMode = MODE_COMPARE;
          target.displayLevel = level;
        }
        break;
      }
      case 'H':
        // Ors in two further attribute bits onto the mask, which the tests expect to start at 1,
        // so -h gives 7 and repeating it changes nothing.
        target.attributeMask |= 6;
        break;
      case 'T':
        target.checkTimestamp = 1;
        break;
      case 'Z':
        if (!takesZ) return false;
        target.nulEnded = true;
        break;
      default:
        return false;
    }
  }
  return true;
}

// Copies the file item that begins at `p` into `text` and gives the place
// where scanning goes on: after a closing quote, at the separator that ended
// an unquoted item, or at the end of the word.
const char* take_file_item(const char* p, std::string& text) {
  if (*p == '"') {
    ++p;
    const char* close = strchr(p, '"');
    if (!close) {
      text = p;
      return p + strlen(p);
    }
    text.assign(p, close);
    return close + 1;
  }
  // Backslashes are no separator, so work\sub stays one item; a comma or slash ends the item and
  // the caller's loop goes on from there.
  const size_t length = strcspn(p, ",/");
  text.assign(p, length);
  return p + length;
}

Request read_kestro_grammar(int argc, const char* const* argv, bool takesZ, Settings& target,
                            std::string& sourceText, std::string& destText) {
  unsigned items = 0;
  // items counts across all words, so "a,b" and "a" "b" both give two items. An empty word adds
  // none, since the inner loop never starts.
  for (int i = 1; i < argc; ++i) {
    const char* p = argv[i];
    while (*p) {
      while (*p == ',') ++p;
      // A switch item takes the rest of the word, so in "a/t,b" the comma lands inside the switch
      // item and fails there.
      if (*p == '-' || *p == '/') {
        if (!apply_switches(p, takesZ, target)) return REQUEST_USAGE;
        break;
      }
      // A file item, also the empty one that commas running to the end of
      // the word leave behind.
      if (++items > 2) return REQUEST_USAGE;
      // A trailing comma leaves an empty item: "a," counts two, with source "a" and an empty dest,
      // so a following "b" is a third item and fails.
      p = take_file_item(p, items == 1 ? sourceText : destText);
    }
  }
  // This grammar never writes a reason, so its usage errors show the usage text alone.
  return items == 2 ? REQUEST_RUN : REQUEST_USAGE;
}

Request read_words(int argc, const char* const* argv, bool takesZ, Settings& target, std::string& sourceText,
                   std::string& destText, std::string& reason) {
  unsigned items = 0;
  bool switches = true;  // until `--`
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Only the first "--" ends the switches; a later "--" is taken as a path.
    if (switches && word == "--") {
      switches = false;
    } else if (switches && !word.empty() && word[0] == '-') {
      // The leading `-` is dropped before reading. A lone "-" is then an empty switch item and
      // passes, and a second dash is skipped like any other, so "--t" acts as -t.
      if (!apply_switches(word.c_str() + 1, takesZ, target)) {
        reason = "no such switch: " + word;
        return REQUEST_USAGE;
      }
    } else if (++items > 2) {
      reason = "one path too many: \"" + word + "\"";
      return REQUEST_USAGE;
    } else if (word.empty()) {
      reason = "an empty path names no folder";
      return REQUEST_USAGE;
    } else {
      (items == 1 ? sourceText : destText) = word;
    }
  }
  if (items < 2) {
    reason = "it needs the folder to check and the folder of its copy";
    return REQUEST_USAGE;
  }
  return REQUEST_RUN;
}

// The words that ask for the help or the version, before any `--`.
Request asked_for(int argc, const char* const* argv, Grammar grammar) {
  for (int i = 1; i < argc; ++i) {
    // Only the words grammar stops at "--". In kestro's grammar every word is scanned, and
    // whichever of the two words comes first wins, even after valid paths: "a b --help" asks for
    // the help.
    if (grammar == GRAMMAR_WORDS && strcmp(argv[i], "--") == 0) break;
    if (strcmp(argv[i], "--help") == 0) return REQUEST_HELP;
    if (strcmp(argv[i], "--version") == 0) return REQUEST_VERSION;
  }
  return REQUEST_RUN;
}

// Writes `text`, the program's own lines, on standard output and ends the
// run with STATUS_ALL_SAME.
[[noreturn]] void answer(const std::string& text) {
  write_text(stdout, text);
  exit_run(STATUS_ALL_SAME);
}

// The switches, as kestro's usage texts list them.
#define USAGE_SWITCHES                                 \
  "        -d0  Errorlevel only\n"                     \
  "        -d1  Display bad compares only\n"           \
  "        -d2  Display all compares\n"                \
  "        -dd  List mode: list files that differ\n"   \
  "        -dm  List mode: list files missing from dest\n" \
  "        -d+  List mode: combines -dd and -dm\n"

const char* const KESTRO_USAGE =
    "\n"
    "usage:- kestro [-d#] [-h] [-t] file1 file2\n" USAGE_SWITCHES
    "        -h   Include hidden files\n"
    "        -t   Check timestamp\n";

// kestro-tree in kestro's grammar (Windows).
const char* const KESTRO_TREE_USAGE =
    "\n"
    "usage:- kestro-tree [-d#] [-h] [-t] [-z] file1 file2\n"
    "        Compares file1's folder and every folder below it, walking\n"
    "        subfolders, with the same folders below file2.\n" USAGE_SWITCHES
    "        -h   Accepted: hidden files are always compared\n"
    "        -t   Check timestamp\n"
    "        -z   End each listed path with a NUL byte\n"
    "        --help, --version\n";

// kestro-tree reading words (POSIX).
const char* const KESTRO_TREE_WORDS_USAGE =
    "usage: kestro-tree [-d0|-d1|-d2|-dd|-dm|-d+] [-h] [-t] [-z] [--] SOURCE COPY\n"
    "Checks that every file of the folder SOURCE, and of every folder below it,\n"
    "has a faithful copy in the same place below the folder COPY.\n"
    "  -d0  print nothing: the exit status only\n"
    "  -d1  print only the files that differ or whose copy is missing\n"
    "  -d2  print every file (the default)\n"
    "  -dd  list the files whose copy differs\n"
    "  -dm  list the files whose copy is missing\n"
    "  -d+  list both\n"
    "  -h   accepted: hidden files are always compared\n"
    "  -t   also compare last-write times\n"
    "  -z   end each listed path with a NUL byte, not a line end\n"
    "  --   what follows is a path, also one that begins with -\n"
    "  --help, --version\n"
    "Switches may share a word (-d1t). Exit status: 0 every file copied, 1 a copy\n"
    "differs or is missing, 254 no file selected, 255 something not checked.\n";

}  // namespace

// The last field, false here, keeps -z out and also keeps read_arguments from answering --help and
// --version, so kestro reads those as switch items and fails on their letters.
const Program KESTRO_PROGRAM = {"kestro", KESTRO_USAGE, GRAMMAR_KESTRO, KESTRO_PATHS, false};

Program kestro_tree_program() {
  // The choice hangs only on the native path spelling; both forms take -z and answer the help
  // words.
  if (NATIVE_SPELLING == SPELLING_POSIX) {
    return Program{"kestro-tree", KESTRO_TREE_WORDS_USAGE, GRAMMAR_WORDS, POSIX_PATHS, true};
  }
  return Program{"kestro-tree", KESTRO_TREE_USAGE, GRAMMAR_KESTRO, WINDOWS_PATHS, true};
}

Request read_arguments(int argc, const char* const* argv, const Program& reader, Settings& target,
                       std::string& sourceText, std::string& destText, std::string& reason) {
  // kestro reads `--help` as its switches; kestro-tree answers it.
  if (reader.listsEndInNul) {
    const Request asked = asked_for(argc, argv, reader.grammar);
    if (asked != REQUEST_RUN) return asked;
  }
  if (reader.grammar == GRAMMAR_WORDS) {
    // The same field is passed as takesZ, so a program answers --help exactly when it accepts -z.
    return read_words(argc, argv, reader.listsEndInNul, target, sourceText, destText, reason);
  }
  return read_kestro_grammar(argc, argv, reader.listsEndInNul, target, sourceText, destText);
}

bool parse_arguments(int argc, const char* const* argv, Settings& target, std::string& sourceText,
                     std::string& destText) {
  std::string reason;
  // The reason is dropped, so callers learn only valid or not. With KESTRO_PROGRAM skipping the
  // help check, only REQUEST_RUN or REQUEST_USAGE can come back.
  return read_arguments(argc, argv, KESTRO_PROGRAM, target, sourceText, destText, reason) == REQUEST_RUN;
}

void parse_command_words(const std::vector<std::string>& words, std::string& sourceText, std::string& destText) {
  // The pointers borrow each word's buffer, so words must stay unchanged until read_arguments
  // returns; words[0], the name, is not read.
  std::vector<const char*> pointers;
  for (const std::string& word : words) pointers.push_back(word.c_str());
  std::string reason;
  // Every case but REQUEST_RUN calls a noreturn function, so no case falls into the next.
  switch (read_arguments(static_cast<int>(pointers.size()), pointers.data(), program, settings, sourceText,
                         destText, reason)) {
    case REQUEST_RUN:
      return;
    case REQUEST_HELP:
      answer(program.usage);
    case REQUEST_VERSION:
      answer(std::string(program.name) + " " + KESTRO_VERSION + "\n");
    case REQUEST_USAGE:
      show_usage(reason);
  }
}

void show_usage(const std::string& reason) {
  // Only the words grammar fills the reason, so a usage error in kestro's grammar prints the usage
  // text alone.
  if (!reason.empty()) print_error(std::string(program.name) + ": " + reason + "\n");
  // The program's own lines, which hold no name: written as they stand.
  write_text(stderr, program.usage);
  exit_run(STATUS_FATAL);
}
