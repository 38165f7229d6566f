// kestro: is every file here faithfully copied there?
#include <string>
#include <vector>

#include "cmdline/cmdline.h"
#include "compare/compare.h"
#include "filespec/filespec.h"
#include "host/host.h"
#include "main/settings.h"

int main(int argc, char** argv) {
  prepare_output();
  const std::vector<std::string> words = argument_words(argc, argv);
  std::vector<const char*> wordPointers;
  for (const std::string& word : words) wordPointers.push_back(word.c_str());
  std::string sourceText;
  std::string destText;
  parse_command_line(static_cast<int>(wordPointers.size()), wordPointers.data(), sourceText, destText);
  prepare_file_specs(sourceText, destText);
  compare_all();
  exit_run(settings.anyDifference);
}
