#pragma once
// tessaron --init DIR: a folder made ready to be a common path, with the
// parameter file, the help texts, the title picture and a copy of the
// program, which the NIC load reads from the file server.

#include <string>

// What a new common path is made from.
struct CommonPathSources {
  std::string files_folder;  // holds program_file_names
  std::string program;       // copied as "tessaron"
};

// The parameter file a new common path gets, with DOS line ends: the full
// form with the common path ".", I/O blocks of 4096 bytes and a variance of
// 5 seconds, the rest as the record starts. It fills test_parameters so.
std::string new_parameter_file();

// Makes the folder (and the folders above it) when it is not there, and
// copies the files into it. When any of them is there already, by its name
// in any letter case, it writes nothing and names each one. Every file is
// written whole under a hidden name and then linked to its own; a failure
// takes back what this call made. The exit code: 0, or 1.
int make_common_path(const std::string& directory, const CommonPathSources& sources);

// The same from this program and the files found with it.
int init_common_path(const std::string& directory);
