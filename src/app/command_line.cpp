/*
 * Turns the arguments into a CommandLine and answers the requests that need no station. The
 * request stays a run unless the first argument names something else, and the two set-up commands
 * are checked here for the number of their operands, not for their content. The help is a fixed
 * text followed by two passages worked out on the machine it runs on: where drive C is and where
 * the README lies.
 */
#include "app/command_line.h"

#include <cctype>
#include <string_view>

#include "app/program_files.h"
#include "platform/dos/drives.h"
#include "station/version.h"

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  // A missing first argument leaves the defaults, a plain run with a screen.
  if (argc < 2 || argv[1] == nullptr) return line;
  const std::string_view first = argv[1];
  if (first == "--help") line.request = Request::help;
  if (first == "--version") line.request = Request::version;
  if (first == "--init" || first == "--id") {
    for (int i = 2; i < argc && argv[i] != nullptr; ++i) line.operands.emplace_back(argv[i]);
    const std::size_t most = first == "--init" ? 1 : 2;
    // The emptiness of the list is tested before front() is called, which needs an element. So
    // "--id 001 MAINGRP" fits, while "--init" alone, "--init A B" and an empty folder name are
    // misuse. An empty second operand of --id passes and later counts as no group.
    const bool fits = !line.operands.empty() && line.operands.size() <= most && !line.operands.front().empty();
    line.request = !fits ? Request::misuse : first == "--init" ? Request::init : Request::identity;
  }
  line.headless = first == "--station";
  // The option's place is the first argument, or the one after --station: "--station /o" sets the
  // test, while "/O --station" sets it and stays a run with a screen.
  const std::string_view option = !line.headless ? first : argc > 2 && argv[2] != nullptr ? argv[2] : "";
  // Just two characters are looked at, so "/OLD" counts too. The cast is needed because toupper is
  // undefined for a negative char.
  if (option.size() >= 2 && option[0] == '/' && std::toupper(static_cast<unsigned char>(option[1])) == 'O')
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
  const std::optional<std::string> folder = program_file_folder("README.TXT");
  if (!folder)
    return "README.TXT of the program's sources tells how to set up a LAN; the Help\nmenu shows it.\n";
  return "README.TXT, " + *folder + "/README.TXT,\ntells how to set up a LAN; the Help menu shows it.\n";
}

// Shared by the help and the misuse answer, so that both show the same forms.
constexpr const char* usage_lines =
    "Usage: tessaron [/O]\n"
    "       tessaron --station [/O]\n"
    "       tessaron --init DIR\n"
    "       tessaron --id ID [GROUP]\n"
    "       tessaron --help | --version\n";

}  // namespace

std::string usage_text() {
  return std::string(usage_lines) +
         "One station of a LAN benchmark. Start it on every station in the common path,\n"
         "the file server's directory that all the stations share and that holds the\n"
         "parameter file qxlparms.cfg. Each station waits for a test; press a key on one\n"
         "to leave waiting and run the tests from its menus.\n"
         "\n"
         "  /O             the I/O test of version 2.05 (only the first argument is read)\n"
         "  --station      a station without a screen, as a service runs it: it waits for\n"
         "                 tests for ever, takes every message that waits for Ok as answered,\n"
         "                 writes each message, each change of its status fields and, every\n"
         "                 10 s, its progress (time and the last second's rate) to standard\n"
         "                 error, and ends on Stop Loads (exit code 255), on a fatal error,\n"
         "                 or on SIGTERM or SIGINT, giving back what it holds in the common\n"
         "                 path\n"
         "  --init DIR     makes DIR a common path: the parameter file qxlparms.cfg, README.TXT,\n"
         "                 about.txt, the title picture QX_TS210.PCX and a copy of this program,\n"
         "                 which stations start there; writes nothing when any of them is there\n"
         "  --id ID [GROUP]\n"
         "                 writes this station's identity into drive C's ws.id: a station ID of\n"
         "                 3 characters and a group ID of up to 7, such as --id 001 MAINGRP\n"
         "  --help         this text\n"
         "  --version      the version line\n"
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
  // Misuse leaves out untouched, so a caller that reads the answer from there gets nothing.
  if (request == Request::misuse) {
    std::fprintf(stderr, "%sTry 'tessaron --help' for more information.\n", usage_lines);
    return 2;
  }
  // Any request other than help gets the version line here, so a run or a set-up command must not
  // be passed in.
  const std::string text = request == Request::help ? usage_text() : std::string(version_line) + "\n";
  // The flush belongs to the test: fputs may only fill a buffer, and a full disk then shows up
  // when the buffer is written out.
  const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  if (!written) std::fputs("tessaron: the answer could not be written\n", stderr);
  return written ? 0 : 1;
}
