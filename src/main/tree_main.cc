// kestro-tree: is every file of this tree faithfully copied there?
#include <string>

#include "cmdline/cmdline.h"
#include "compare/compare.h"
#include "host/host.h"
#include "settings/settings.h"
#include "print/print.h"
#include "tree/tree.h"

int main(int argc, char** argv) {
  program = kestro_tree_program();
  // What cannot be checked is reported and the walk goes on, ending the run with STATUS_FATAL.
  settings.goOnAfterFailure = true;
  prepare_printing();
  prepare_interrupt(STATUS_FATAL);
  std::string sourceText;
  std::string destText;
  parse_command_words(argument_words(argc, argv), sourceText, destText);
  // False when the source names one file or nothing: kestro's own comparison takes it.
  if (prepare_tree(sourceText, destText)) {
    compare_tree();
  } else {
    compare_all();
  }
  exit_run(run_status());
}
