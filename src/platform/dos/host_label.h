#pragma once
// Who this process is, as other stations may read it in a shared directory.

#include <string>
#include <string_view>

namespace dos {

// The host's name as it may stand in a file name: letters, digits and '-',
// anything else as '_'. Stations on different hosts may share process ids.
std::string host_label();

// This host and process, "host pid". The process id is read each time: a
// forked process is another station.
std::string process_label();

// The account this process runs as, by its name, or "uid N" where the
// host's user list has none: for a message about what it may not do.
std::string account_name();

// Whether the process of such a label may still run: false only for one of
// this host that has ended (a station restarted after its own crash meets
// what it left).
bool may_be_running(std::string_view label);

}  // namespace dos
