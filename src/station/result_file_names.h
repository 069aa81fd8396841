#pragma once
// The raw data and statistics files are opened by bare names in the current
// directory, often the common path that every user can write, and their
// names come from the shared parameter file, which anyone there may edit.

#include <string>
#include <string_view>

// Empty when the name may be used: a plain name (no drive, no path
// separator, no "..", no leading dot) whose place holds nothing or a regular
// file of this user. Otherwise the lines that refuse it, naming the file by
// its label ("Data File", "Stats File").
std::string result_file_problem(std::string_view label, std::string_view name);
