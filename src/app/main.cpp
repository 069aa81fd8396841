#include "app/command_line.h"
#include "app/startup.h"
#include "platform/fileserver/program_image.h"

int main(int argc, char** argv) {
  const CommandLine command = read_command_line(argc, argv);
  if (command.request != Request::run) return answer_request(command.request, stdout);
  fileserver::run_program_from_memory(argv);
  return run_program(command);
}
