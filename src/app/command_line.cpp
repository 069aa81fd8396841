#include "app/command_line.h"

#include <cctype>
#include <string_view>

#include "app/program_files.h"
#include "platform/dos/drives.h"
#include "station/version.h"

namespace {

constexpr int most_stations = 999;

// --check [DIR] [--stations N | --stations=N], in any order.
void read_check(CommandLine& line, int argc, const char* const* argv) {
  line.request = Request::check;
  bool fits = true;
  for (int i = 2; i < argc && argv[i] != nullptr; ++i) {
    std::string_view word = argv[i];
    std::string_view count;
    if (word == "--stations") {
      count = i + 1 < argc && argv[i + 1] != nullptr ? argv[++i] : "";
      fits = fits && !count.empty();
    } else if (word.starts_with("--stations=")) {
      count = word.substr(11);
      fits = fits && !count.empty();
    } else {
      fits = fits && !word.empty() && !word.starts_with('-') && line.operands.empty();
      line.operands.emplace_back(word);
      continue;
    }
    int stations = 0;
    for (const char digit : count) {
      fits = fits && std::isdigit(static_cast<unsigned char>(digit)) != 0;
      if (stations <= most_stations) stations = stations * 10 + (digit - '0');
    }
    fits = fits && stations >= 1 && stations <= most_stations;
    line.stations = stations;
  }
  if (line.operands.empty()) line.operands.emplace_back(".");
  if (!fits) line.request = Request::misuse;
}

bool is_v205_option(std::string_view option) {
  return option.size() >= 2 && option[0] == '/' && std::toupper(static_cast<unsigned char>(option[1])) == 'O';
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv) {
  CommandLine line;
  if (argc < 2 || argv[1] == nullptr) return line;
  const std::string_view first = argv[1];
  if (first == "--help") line.request = Request::help;
  if (first == "--version") line.request = Request::version;
  if (first == "--init" || first == "--id") {
    for (int i = 2; i < argc && argv[i] != nullptr; ++i) line.operands.emplace_back(argv[i]);
    const std::size_t most = first == "--init" ? 1 : 2;
    const bool fits = !line.operands.empty() && line.operands.size() <= most && !line.operands.front().empty();
    line.request = !fits ? Request::misuse : first == "--init" ? Request::init : Request::identity;
  }
  if (first == "--check") read_check(line, argc, argv);
  line.headless = first == "--station";
  const std::string_view option = !line.headless ? first : argc > 2 && argv[2] != nullptr ? argv[2] : "";
  if (is_v205_option(option)) line.io_test_v205 = 1;
  if (line.request == Request::run) {
    const int examined = line.headless ? 2 : 1;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
      const bool taken = (i == 1 && line.headless) || (i == examined && line.io_test_v205 == 1);
      if (!taken) line.ignored.emplace_back(argv[i]);
    }
  }
  return line;
}

void warn_of_ignored(const CommandLine& line, std::FILE* err) {
  for (const std::string& argument : line.ignored)
    std::fprintf(err, "tessaron: ignored, not an option here: %s\n", argument.c_str());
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

constexpr const char* usage_lines =
    "Usage: tessaron [/O]\n"
    "       tessaron --station [/O]\n"
    "       tessaron --init DIR\n"
    "       tessaron --id ID [GROUP]\n"
    "       tessaron --check [DIR] [--stations N]\n"
    "       tessaron --help | --version\n";

}  // namespace

std::string usage_text() {
  return std::string(usage_lines) +
         "One station of a LAN benchmark. Start the installed program on every station in\n"
         "the common path, the file server's directory that all the stations share and\n"
         "that holds the parameter file qxlparms.cfg. Each station waits for a test;\n"
         "press a key on one to leave waiting and run the tests from its menus.\n"
         "\n"
         "  /O             the I/O test of version 2.05 (only the first argument is read)\n"
         "  --station      a station without a screen, as a service runs it: it waits for\n"
         "                 tests for ever, takes every message that waits for Ok as answered,\n"
         "                 writes each message, each change of its status fields and, every\n"
         "                 10 s, its progress (time and the last second's rate) to standard\n"
         "                 error, and ends on Stop Loads (exit code 255), on a fatal error,\n"
         "                 or on SIGTERM or SIGINT, giving back what it holds in the common\n"
         "                 path; its last line says why it ended\n"
         "  --init DIR     makes DIR a common path: the parameter file qxlparms.cfg, README.TXT,\n"
         "                 about.txt, the title picture QX_TS210.PCX and a copy of this program,\n"
         "                 which the NIC test reads and no station runs; writes nothing when\n"
         "                 any of them is there\n"
         "  --id ID [GROUP]\n"
         "                 writes this station's identity into drive C's ws.id: a station ID of\n"
         "                 3 characters and a group ID of up to 7, such as --id 001 MAINGRP\n"
         "  --check [DIR] [--stations N]\n"
         "                 tells whether DIR (the current folder by default) can be the common\n"
         "                 path: it tries what the stations need of its file server (exclusive\n"
         "                 create, rename over an open file, append, removal of an open file,\n"
         "                 that a stamp moves a file's time, the resolution of the server's\n"
         "                 times, a stamp's round trip) on hidden files of its own, which it\n"
         "                 removes, and prints a line for each and \"fit\" or \"not fit: ...\"\n"
         "                 (exit code 0 or 1). Started at once on N stations for the same DIR,\n"
         "                 the checks wait up to 30 s for each other, then race: one winner of\n"
         "                 each exclusive create, renames seen whole, creates and removals seen\n"
         "                 by the others within one 300 ms poll\n"
         "  --help         this text\n"
         "  --version      the version line\n"
         "Any other argument is ignored, and named in a warning on standard error.\n"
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
  if (request == Request::misuse) {
    std::fprintf(stderr, "%sTry 'tessaron --help' for more information.\n", usage_lines);
    return 2;
  }
  const std::string text = request == Request::help ? usage_text() : std::string(version_line) + "\n";
  const bool written = std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
  if (!written) std::fputs("tessaron: the answer could not be written\n", stderr);
  return written ? 0 : 1;
}
