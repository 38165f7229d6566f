// kestro: is every file here faithfully copied there?
#include <string>

#include "cmdline/cmdline.h"
#include "compare/compare.h"
#include "filespec/filespec.h"
#include "host/host.h"
#include "settings/settings.h"
#include "print/print.h"

int main(int argc, char** argv) {
  program = KESTRO_PROGRAM;
  prepare_printing();
  prepare_interrupt(STATUS_FATAL);
  std::string sourceText;
  std::string destText;
  // The command line fills both path texts, from which the file specs are built before compare_all
  // runs.
  parse_command_words(argument_words(argc, argv), sourceText, destText);
  prepare_file_specs(sourceText, destText);
  compare_all();
  // exit_run never returns, so main needs no return.
  exit_run(run_status());
}
