/*
 * Turns the command line into one request and carries it out; the value the chosen function
 * returns becomes the exit code.
 */
#include "app/check_command.h"
#include "app/command_line.h"
#include "app/id_command.h"
#include "app/init_command.h"
#include "app/startup.h"
#include "platform/dos/standard_streams.h"

int main(int argc, char** argv) {
  dos::keep_standard_streams_open();
  const CommandLine command = read_command_line(argc, argv);
  switch (command.request) {
    case Request::run:
      warn_of_ignored(command, stderr);
      return run_program(command);
    case Request::init: return init_common_path(command.operands.front());
    case Request::check: return check_common_path(command.operands.front(), {.stations = command.stations});
    case Request::identity:
      // The second operand may be left out, and an empty string is then passed in its place.
      return write_station_identity(command.operands.front(), command.operands.size() > 1 ? command.operands[1] : "");
    default: return answer_request(command.request, stdout);
  }
}
