#include "station/result_file_names.h"

#include "platform/dos/files.h"

namespace {

// Only a name of this directory: not one that reaches another, nor a hidden
// one such as a profile in a home folder.
bool plain_name(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.find_first_of("\\/:") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

std::string result_file_problem(std::string_view label, std::string_view name) {
  const std::string refused = std::string(label) + " " + std::string(name) + " refused:\n";
  if (!plain_name(name)) return refused + "only a plain name in this directory, without drive,\npath or leading dot";
  if (dos::occupant_of(name) == dos::Occupant::other)
    return refused + "its place holds a link, no plain file, or a file\nof another user";
  return {};
}
