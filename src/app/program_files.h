#pragma once
// The files that travel with the program: the help texts and the title
// picture. They lie beside the program in a build tree and in a common path
// made by --init, and in share/tessaron beside bin/ once installed, with a
// sample parameter file.

#include <array>
#include <optional>
#include <string>
#include <vector>

inline constexpr std::array<const char*, 3> program_file_names = {"README.TXT", "about.txt", "QX_TS210.PCX"};

// Where they are looked for, in order: the program's own folder, then
// ../share/tessaron from it.
std::vector<std::string> program_file_folders();

// The first of those folders that holds the named file, or every one of
// them when no name is given.
std::optional<std::string> program_file_folder(const char* name = nullptr);
