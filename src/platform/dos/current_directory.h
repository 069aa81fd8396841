#pragma once
// The current directory kept by its path, as DOS kept it: a directory removed
// and made again under the same path is the current directory again.

#include <string>

namespace dos {

// The absolute path of the directory the program started in.
const std::string& start_directory();

// Changes back into the directory the program started in when the current
// directory has been removed or its network mount has died, and that path
// names a directory again on the kind of file system started on. False
// while the current directory is gone and its path is not back.
bool rejoin_start_directory();

}  // namespace dos
