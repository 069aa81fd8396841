#pragma once
// The program's own hidden files in the common path: the stations' clock
// files, the locks held while breaking a stale lock, the coordinators'
// start files, the files of tessaron --check, and the temporaries of the files it rewrites whole (the
// parameter file, its backup, the statistics file, capture, run, presence
// and start files). A station killed at the
// wrong moment leaves them behind.

#include <string_view>

// Every file of tessaron --check starts so.
inline constexpr const char* check_file_prefix = ".tessaron-check.";

bool is_own_hidden_file(std::string_view name);

// Removes those stale by the server's clock; no other dot-file is touched:
// a common path may be someone's own folder.
void remove_stale_own_hidden_files();
