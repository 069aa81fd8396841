#pragma once
// One fresh directory per fuzzing process: the common path (and drive Q and
// drive C), the current directory, emptied before each input, with the
// program-wide records of a freshly started station.

#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// Empties the directory, resets the records, and returns its host path.
const std::string& fresh_lan();

void put(std::string_view name, std::string_view bytes);
std::string bytes_of(std::string_view name);
bool exists(std::string_view name);
// A subdirectory of the fresh directory.
void make_directory(std::string_view name);

// A name the host can create in the directory: not empty, no "/" or NUL, not "." or "..".
bool creatable(std::string_view name);

// The input cut at each occurrence of the separator.
std::vector<std::string_view> split(std::string_view input, std::string_view separator);

// Stops the fuzzer with a report when a property does not hold.
void check(bool holds, const char* property);

}  // namespace fuzzing
