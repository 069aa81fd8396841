#pragma once
// DOS text mode over a file descriptor: a real FILE* whose writes turn "\n"
// into CR LF and whose reads drop the CR of each CR LF.

#include <string>
#include <string_view>

#include "platform/dos/files.h"

namespace dos {

// The text as text mode writes it: every "\n" as CR LF.
std::string with_dos_line_ends(std::string_view text);

// Writes every byte, going on after short writes; false on an error.
bool write_all(int fd, std::string_view bytes);

// Takes ownership of fd, also on failure.
FilePtr text_stream(int fd, bool reading);

}  // namespace dos
