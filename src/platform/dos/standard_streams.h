#pragma once
// Standard input, output and error as a service manager or a shell may leave them.

namespace dos {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file opened later takes its number: a station started with 2>&- would
// otherwise write its log lines into a capture or presence file.
void keep_standard_streams_open();

}  // namespace dos
