/*
 * Checks the argument reader against two tables of command lines. Each row runs with a program
 * name put in front as argv[0], and the row's words are joined into a trace line so that a failing
 * row can be told apart. For kestro, parse_arguments must agree on validity and, on valid rows, on
 * every setting and both texts. For kestro-tree, read_arguments gets a Program built per row, and
 * the request and the reason must match before any setting is compared.
 */
#include "cmdline/cmdline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// level, mode, mask and timestamp are the Settings fields expected after a valid parse; invalid
// rows leave them zero and they are not compared.
struct ParseRow {
  std::vector<const char*> words;  // argv[1] onwards
  bool valid;
  int level;
  int mode;
  // 1 as left without -h, 7 once -h has added its bits.
  int mask;
  // 1 once -t or a `t` inside a switch item such as "a/t" is read, else 0.
  int timestamp;
  const char* source;
  const char* dest;
};

// Valid rows list the settings and the two texts they end with; invalid rows
// only say that the usage text is due.
const ParseRow PARSE_ROWS[] = {
    {{"a", "b"}, true, 2, MODE_COMPARE, 1, 0, "a", "b"},
    {{"a,b"}, true, 2, MODE_COMPARE, 1, 0, "a", "b"},
    {{"a,b", "-d1t"}, true, 1, MODE_COMPARE, 1, 1, "a", "b"},
    {{"a/t", "b"}, true, 2, MODE_COMPARE, 1, 1, "a", "b"},
    {{"-ht", "a", "b"}, true, 2, MODE_COMPARE, 7, 1, "a", "b"},
    {{"-th", "a", "b"}, true, 2, MODE_COMPARE, 7, 1, "a", "b"},
    {{"-t-h", "/D2", "a", "b"}, true, 2, MODE_COMPARE, 7, 1, "a", "b"},
    {{"-h", "a", "b"}, true, 2, MODE_COMPARE, 7, 0, "a", "b"},
    {{"-dd", "-d2", "a", "b"}, true, 2, MODE_COMPARE, 1, 0, "a", "b"},
    {{"-d0", "-dd", "a", "b"}, true, 0, MODE_LIST_DIFFER, 1, 0, "a", "b"},
    {{"-d1", "-dM", "a", "b"}, true, 1, MODE_LIST_MISSING, 1, 0, "a", "b"},
    {{"/d+", "a", "b"}, true, 2, MODE_LIST_BOTH, 1, 0, "a", "b"},
    {{"-D0", "a", "b"}, true, 0, MODE_COMPARE, 1, 0, "a", "b"},
    {{"--t", "/d1/t", "a", "b"}, true, 1, MODE_COMPARE, 1, 1, "a", "b"},
    {{"-", "", "/", "a", "b"}, true, 2, MODE_COMPARE, 1, 0, "a", "b"},
    {{"a,"}, true, 2, MODE_COMPARE, 1, 0, "a", ""},
    {{",,,", "b"}, true, 2, MODE_COMPARE, 1, 0, "", "b"},
    {{"\"a,b\"", "c"}, true, 2, MODE_COMPARE, 1, 0, "a,b", "c"},
    {{"\"-x /y\"", "\"c"}, true, 2, MODE_COMPARE, 1, 0, "-x /y", "c"},
    {{"\"a\"b"}, true, 2, MODE_COMPARE, 1, 0, "a", "b"},
    {{"\"a\"/t", "b"}, true, 2, MODE_COMPARE, 1, 1, "a", "b"},
    {{"work\\sub", "c:\\save\\*.bak"}, true, 2, MODE_COMPARE, 1, 0, "work\\sub", "c:\\save\\*.bak"},
    {{}, false, 0, 0, 0, 0, "", ""},
    {{"a"}, false, 0, 0, 0, 0, "", ""},
    {{"a", "b", "c"}, false, 0, 0, 0, 0, "", ""},
    {{"a,b", "c"}, false, 0, 0, 0, 0, "", ""},
    {{"a,", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"a/t,b"}, false, 0, 0, 0, 0, "", ""},
    {{"/?", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"--help", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-d3", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-dx", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"a", "b", "-d"}, false, 0, 0, 0, 0, "", ""},
    {{"-d-", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-dd1", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-t1", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-t,", "a", "b"}, false, 0, 0, 0, 0, "", ""},
    {{"-t", "a", "b", ""}, true, 2, MODE_COMPARE, 1, 1, "a", "b"},
    {{"-z", "a", "b"}, false, 0, 0, 0, 0, "", ""},
};

TEST(ParseArguments, Table) {
  for (const ParseRow& row : PARSE_ROWS) {
    std::vector<const char*> argv = {"kestro"};
    // argv[0] is only a name, since the reader starts at argv[1].
    argv.insert(argv.end(), row.words.begin(), row.words.end());
    std::string joined;
    for (const char* word : row.words) joined += std::string(" [") + word + "]";
    SCOPED_TRACE("words:" + joined);

    Settings parsed;
    // The texts start as "unset" so that a valid row proves both were written, including the empty
    // ones that "a," and ",,," leave.
    std::string source = "unset";
    std::string dest = "unset";
    const bool valid = parse_arguments(static_cast<int>(argv.size()), argv.data(), parsed, source, dest);
    // A mismatch here ends the whole test, because ASSERT returns from the test body and the rows
    // after it are not run.
    ASSERT_EQ(valid, row.valid);
    if (!valid) continue;
    EXPECT_EQ(parsed.displayLevel, row.level);
    EXPECT_EQ(parsed.displayMode, row.mode);
    EXPECT_EQ(parsed.attributeMask, row.mask);
    EXPECT_EQ(parsed.checkTimestamp, row.timestamp);
    EXPECT_FALSE(parsed.nulEnded);  // kestro takes no -z
    EXPECT_EQ(source, row.source);
    EXPECT_EQ(dest, row.dest);
  }
}

// kestro-tree: on POSIX each word one item, on Windows kestro's grammar;
// both take -z, --help and --version.
struct TreeRow {
  // Every row runs under a Program that takes -z and answers the help words, so only the grammar
  // changes from row to row.
  Grammar grammar;
  std::vector<const char*> words;
  Request request;
  int level;
  int mode;
  bool nulEnded;
  const char* source;
  const char* dest;
  // The exact reason text expected. Kestro-grammar rows expect an empty one, also on usage errors,
  // since that grammar writes none.
  const char* reason;
};

const TreeRow TREE_ROWS[] = {
    {GRAMMAR_WORDS, {"/home/me/photos", "/media/usb/photos"}, REQUEST_RUN, 2, MODE_COMPARE, false,
     "/home/me/photos", "/media/usb/photos", ""},
    {GRAMMAR_WORDS, {"src/Work, misc", "b\\\"q\""}, REQUEST_RUN, 2, MODE_COMPARE, false, "src/Work, misc",
     "b\\\"q\"", ""},
    {GRAMMAR_WORDS, {"-d1t", "a", "-z", "b", "-dm"}, REQUEST_RUN, 1, MODE_LIST_MISSING, true, "a", "b", ""},
    {GRAMMAR_WORDS, {"-", "a", "b"}, REQUEST_RUN, 2, MODE_COMPARE, false, "a", "b", ""},
    {GRAMMAR_WORDS, {"--", "-d1", "--help"}, REQUEST_RUN, 2, MODE_COMPARE, false, "-d1", "--help", ""},
    {GRAMMAR_WORDS, {"a", "b", "--help"}, REQUEST_HELP, 0, 0, false, "", "", ""},
    {GRAMMAR_WORDS, {"--version"}, REQUEST_VERSION, 0, 0, false, "", "", ""},
    {GRAMMAR_WORDS, {"-x", "a", "b"}, REQUEST_USAGE, 0, 0, false, "", "", "no such switch: -x"},
    {GRAMMAR_WORDS, {"-d3", "a", "b"}, REQUEST_USAGE, 0, 0, false, "", "", "no such switch: -d3"},
    {GRAMMAR_WORDS, {"a", "b", "c"}, REQUEST_USAGE, 0, 0, false, "", "", "one path too many: \"c\""},
    {GRAMMAR_WORDS, {"a", ""}, REQUEST_USAGE, 0, 0, false, "", "", "an empty path names no folder"},
    {GRAMMAR_WORDS, {"a"}, REQUEST_USAGE, 0, 0, false, "", "", "it needs the folder to check and the folder of its copy"},
    {GRAMMAR_KESTRO, {"/z", "a,b"}, REQUEST_RUN, 2, MODE_COMPARE, true, "a", "b", ""},
    {GRAMMAR_KESTRO, {"photos", "--help"}, REQUEST_HELP, 0, 0, false, "", "", ""},
    {GRAMMAR_KESTRO, {"--version"}, REQUEST_VERSION, 0, 0, false, "", "", ""},
    {GRAMMAR_KESTRO, {"/home/me", "b"}, REQUEST_USAGE, 0, 0, false, "", "", ""},
};

TEST(ReadArguments, Tree) {
  for (const TreeRow& row : TREE_ROWS) {
    std::vector<const char*> argv = {"kestro-tree"};
    argv.insert(argv.end(), row.words.begin(), row.words.end());
    std::string joined;
    for (const char* word : row.words) joined += std::string(" [") + word + "]";
    SCOPED_TRACE("words:" + joined);

    // KESTRO_PATHS is passed with either grammar. The last field set to true turns on both -z and
    // the --help and --version check.
    const Program reader = {"kestro-tree", "", row.grammar, KESTRO_PATHS, true};
    Settings parsed;
    std::string source;
    std::string dest;
    std::string reason;
    ASSERT_EQ(read_arguments(static_cast<int>(argv.size()), argv.data(), reader, parsed, source, dest, reason),
              row.request);
    // The reason is compared on every row, so a run must leave it empty.
    EXPECT_EQ(reason, row.reason);
    // Settings and texts are compared only for a run, since other requests may have written part
    // of them.
    if (row.request != REQUEST_RUN) continue;
    EXPECT_EQ(parsed.displayLevel, row.level);
    EXPECT_EQ(parsed.displayMode, row.mode);
    EXPECT_EQ(parsed.nulEnded, row.nulEnded);
    EXPECT_EQ(source, row.source);
    EXPECT_EQ(dest, row.dest);
  }
}

}  // namespace
