/*
 * Holds the process-wide settings, results and running program record, turns the results into an
 * exit status, and ends a run after flushing standard output.
 */
#include "settings/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"

Settings settings;

RunResults results;

Program program = {"kestro", "", GRAMMAR_KESTRO, KESTRO_PATHS, false};

int run_status() {
  // A failure outranks any difference.
  if (results.anyFailure) return STATUS_FATAL;
  return results.anyDifference ? STATUS_DIFFERENCE : STATUS_ALL_SAME;
}

void exit_run(int status) {
  erase_status();
  if (fflush(stdout) != 0 || ferror(stdout)) {
    print_error(std::string(program.name) + ": write error on standard output\n");
    status = STATUS_FATAL;
  }
  exit(status);
}
