#include "app/startup.h"
#include "platform/dos/program_image.h"

int main(int argc, char** argv) {
  dos::run_program_from_memory(argv);
  return run_program(argc, argv);
}
