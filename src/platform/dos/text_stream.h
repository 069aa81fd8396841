#pragma once
// Streams over a file descriptor: a real FILE* in DOS text mode, whose
// writes turn "\n" into CR LF and whose reads drop the CR of each CR LF,
// or in binary mode, bytes unchanged.

#include <string>
#include <string_view>

#include "platform/dos/files.h"

namespace dos {

// The text as text mode writes it: every "\n" as CR LF.
std::string with_dos_line_ends(std::string_view text);

// Writes every byte, going on after short writes.
Status write_all(int fd, std::string_view bytes);

// Takes ownership of fd, also on failure. Given fault, the stream's first
// failed read or write leaves its status there, where stdio keeps only a
// flag; it must outlive the stream.
FilePtr file_stream(int fd, bool reading, bool text, Status* fault = nullptr);
inline FilePtr text_stream(int fd, bool reading) { return file_stream(fd, reading, true); }

}  // namespace dos
