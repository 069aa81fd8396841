// One station of a lock race: for every byte on standard input it tries to
// take the parameter lock in the current directory with the program's own
// create-if-absent, and answers 1 (this call created it) or 0.
#include <cstdio>

#include "station/semaphores.h"
#include "station/parameter_record.h"

int main() {
  test_parameters.common_path = ".";
  char go = 0;
  while (std::fread(&go, 1, 1, stdin) == 1) {
    std::fputc(sem_create("fileopt.sem") == 1 ? '1' : '0', stdout);
    std::fflush(stdout);
  }
  return 0;
}
