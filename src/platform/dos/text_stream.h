#pragma once
// DOS text mode over a file descriptor: a real FILE* whose writes turn "\n"
// into CR LF and whose reads drop the CR of each CR LF.

#include "platform/dos/files.h"

namespace dos {

// Takes ownership of fd, also on failure.
FilePtr text_stream(int fd, bool reading);

}  // namespace dos
