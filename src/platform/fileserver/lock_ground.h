#pragma once
// Whether a shared directory's file server gives what a lock needs: a lock
// is kept alive by stamps that the server dates, so a server whose stamp
// leaves a file's time where it was lets every live lock age as if its
// holder had died.

#include <string>
#include <string_view>

namespace fileserver {

// Empty when the server dates a stamp, or when no file can be made in the
// directory (what else looks at the directory tells that); otherwise what
// is wrong, in a few words. Tries it on a file of this process's own, made
// and removed.
std::string lock_fault(std::string_view dos_directory);

}  // namespace fileserver
