#pragma once
// Short notes that processes keep in a shared directory under hidden names,
// each stamped by the file server whenever its writer rewrites it: readers
// learn who wrote one, what it says and how long ago it was last written.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/search.h"
#include "platform/dos/status.h"

namespace fileserver {

struct StampedNote {
  dos::FoundFile file;
  std::vector<std::string> lines;  // without their line ends; at least one
  std::timespec stamp;             // its modification time, as the server gives it
  // Its line n (from 0), empty when it has fewer.
  std::string line(std::size_t n) const { return n < lines.size() ? lines[n] : std::string(); }
};

// The plain files in the directory whose names begin with the prefix, dot-files
// included, in listed_before order. A file that cannot be read is left out.
std::vector<StampedNote> read_stamped_notes(std::string_view dos_directory, std::string_view prefix);
// The note of this name in the directory, when there is one and it can be read.
dos::Status read_stamped_note(std::string_view dos_directory, std::string_view name, StampedNote& note);

}  // namespace fileserver
