// Fuzzes the command-line parser with argument vectors made from the input:
// words are separated by zero bytes. In both grammars (kestro's, and
// kestro-tree's words) the parser either accepts the words, leaving the
// settings within their ranges, or asks for the help, the version or the
// usage text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cmdline/cmdline.h"

namespace {

void parse(const std::vector<const char*>& argv, const Program& reader) {
  Settings parsed;
  std::string source;
  std::string dest;
  std::string reason;
  if (read_arguments(static_cast<int>(argv.size()), argv.data(), reader, parsed, source, dest, reason) !=
      REQUEST_RUN) {
    return;
  }
  const bool sane = parsed.displayLevel >= 0 && parsed.displayLevel <= 2 &&
                    parsed.displayMode >= MODE_COMPARE && parsed.displayMode <= MODE_LIST_BOTH &&
                    (parsed.attributeMask == 1 || parsed.attributeMask == 7) &&
                    (parsed.checkTimestamp == 0 || parsed.checkTimestamp == 1) &&
                    (!parsed.nulEnded || reader.listsEndInNul) &&
                    (reader.grammar != GRAMMAR_WORDS || (!source.empty() && !dest.empty()));
  if (!sane) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words(1, "kestro");
  words.emplace_back();
  for (size_t i = 0; i < size && words.size() < 32; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  parse(argv, KESTRO_PROGRAM);
  parse(argv, Program{"kestro-tree", "", GRAMMAR_WORDS, POSIX_PATHS, true});
  parse(argv, Program{"kestro-tree", "", GRAMMAR_KESTRO, WINDOWS_PATHS, true});
  return 0;
}
