#include "app/command_line.h"

#include <unistd.h>

#include <cctype>
#include <string_view>

#include "platform/dos/drives.h"
#include "platform/fileserver/program_image.h"
#include "station/version.h"

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 2 || argv[1] == nullptr) return line;
  const std::string_view first = argv[1];
  if (first == "--help") line.request = Request::help;
  if (first == "--version") line.request = Request::version;
  if (first.size() >= 2 && first[0] == '/' && std::toupper(static_cast<unsigned char>(first[1])) == 'O')
    line.io_test_v205 = 1;
  return line;
}

namespace {

std::string drive_c_text() {
  const std::optional<std::string> root = dos::drive_root('C');
  if (!root) return "Drive C names no folder here: set TESSARON_DRIVE_C (or HOME).\n";
  return "Drive C is " + *root + " here, so the station identity is\n" + *root + "/ws.id.\n";
}

std::string readme_text() {
  std::string program(fileserver::executable_path());
  const std::size_t slash = program.rfind('/');
  const std::string beside = slash == std::string::npos ? "" : program.substr(0, slash + 1) + "README.TXT";
  if (beside.empty() || ::access(beside.c_str(), R_OK) != 0)
    return "README.TXT of the program's sources tells how to set up a LAN; the Help\nmenu shows it.\n";
  return "README.TXT beside this program, " + beside + ",\ntells how to set up a LAN; the Help menu shows it.\n";
}

}  // namespace

std::string usage_text() {
  return "Usage: tessaron [/O]\n"
         "       tessaron --help | --version\n"
         "One station of a LAN benchmark. Start it on every station in the common path,\n"
         "the file server's directory that all the stations share and that holds the\n"
         "parameter file qxlparms.cfg. Each station waits for a test; press a key on one\n"
         "to leave waiting and run the tests from its menus.\n"
         "\n"
         "  /O         the I/O test of version 2.05 (only the first argument is read)\n"
         "  --help     this text\n"
         "  --version  the version line\n"
         "\n"
         "Settings:\n"
         "  TESSARON_DRIVE_<X>   the folder of DOS drive X: with TESSARON_DRIVE_F=/mnt/lan,\n"
         "                       F:\\BENCH is /mnt/lan/BENCH\n"
         "  TESSARON_DRIVE_C     drive C, which holds the station identity ws.id; unset,\n"
         "                       $XDG_CONFIG_HOME/tessaron or ~/.config/tessaron\n"
         "  DISPLAY, WAYLAND_DISPLAY\n"
         "                       a window system: the screen in a 640 x 480 window\n"
         "  TESSARON_DISPLAY     text: the screen in the terminal all the same\n"
         "  TESSARON_SCREENSHOT  a PNG file: kill -USR1 saves the screen there\n"
         "\n" +
         drive_c_text() + readme_text();
}

int answer_request(Request request, std::FILE* out) {
  const std::string text = request == Request::help ? usage_text() : std::string(version_line) + "\n";
  const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  if (!written) std::fputs("tessaron: the answer could not be written\n", stderr);
  return written ? 0 : 1;
}
