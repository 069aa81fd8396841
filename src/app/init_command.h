#pragma once
// tessaron --init DIR: a folder made ready to be a common path, with the
// parameter file, the help texts, the title picture and a copy of the
// program, which the NIC load reads from the file server.

#include <sys/types.h>

#include <optional>
#include <string>

// What a new common path is made from.
struct CommonPathSources {
  std::string files_folder;  // holds program_file_names
  std::string program;       // copied as "tessaron"
};

// The group of the stations' account, which root gives a new common path.
struct StationsGroup {
  gid_t id;
  std::string name;
};

// The stations' account of the systemd unit, and its group.
inline constexpr const char* stations_account_name = "tessaron";

// The parameter file a new common path gets, with DOS line ends: the full
// form with the common path ".", I/O blocks of 4096 bytes and a variance of
// 5 seconds, the rest as the record starts. It fills test_parameters so.
std::string new_parameter_file();

// Makes the folder (and the folders above it) when it is not there, and
// copies the files into it. A link at the folder's name is refused; the
// folder is opened once and every file is made through that opening. When
// any of them is there already, by its name in any letter case, it writes
// nothing and names each one. With a group, the folder becomes this
// account's and the group's, mode 2775 (new files keep the group), and no
// other account's; where the file system keeps another owner, group or mode,
// it says so and goes on. Every file is written whole under a hidden name
// and then linked to its own; a failure takes back what this call made, the
// folder's owner, group and mode too. The exit code: 0, or 1.
int make_common_path(const std::string& directory, const CommonPathSources& sources,
                     const std::optional<StationsGroup>& group = std::nullopt);

// The same from this program and the files found with it; run as root
// where the stations' account has its group, with that group.
int init_common_path(const std::string& directory);
