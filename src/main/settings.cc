/*
 * Keeps the process-wide settings and turns their failure and difference flags into the exit
 * status, a failure outranking any difference.
 */
#include "main/settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/host.h"
#include "print/print.h"

const Settings INITIAL_SETTINGS = {2, MODE_COMPARE, 1, 0, 0, 0, 0};

Settings settings = INITIAL_SETTINGS;

const char* programName = "kestro";

int run_status() {
  if (settings.anyFailure) return STATUS_FATAL;
  return settings.anyDifference ? STATUS_DIFFERENCE : STATUS_ALL_SAME;
}

void exit_run(int status) {
  erase_status();
  // ferror also catches an earlier write that failed even when this flush succeeded.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    print_error(std::string(programName) + ": write error on standard output\n");
    status = STATUS_FATAL;
  }
  exit(status);
}
