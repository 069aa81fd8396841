#pragma once
// Hidden files that processes leave in a shared directory when they end
// before they can remove them, told apart from live ones by their stamp.

#include <functional>
#include <string_view>

namespace fileserver {

// Removes each plain dot-file of the directory whose name the test accepts
// and whose stamp is stale by the server's clock. Links, other kinds of file
// and every other name are left alone; so is everything when the server's
// clock cannot be read.
void remove_stale_hidden_files(std::string_view dos_directory,
                               const std::function<bool(std::string_view name)>& accepts);

}  // namespace fileserver
