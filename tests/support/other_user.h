#pragma once
// Checks made with another user's rights, for files this user may not read,
// and files another user plants in a directory every user can write.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// Runs the check in a child process as the user nobody and gives its
// result; empty when this process cannot change user (it is not root).
std::optional<bool> as_nobody(const std::function<bool()>& check);

// Whether this process can act as nobody.
bool can_act_as_nobody();

// As nobody, in the directory holding the new name, which this first makes
// writable by every user (mode 0777, not sticky: in a sticky directory the
// kernel's fs.protected_symlinks and protected_regular would stop the
// program from following such a link before it could make a mistake):
// a symbolic link to target, a regular file with these bytes, a directory.
bool link_as_nobody(const std::string& target, const std::string& link);
bool file_as_nobody(const std::string& path, std::string_view bytes);
bool directory_as_nobody(const std::string& path);

}  // namespace testing_support

// At the end of a table whose other user's rows were left out without
// root: the run says so as a skip, not a pass of the whole table.
#define SKIP_IF_OTHER_USER_ROWS_LEFT_OUT() \
  if (!testing_support::can_act_as_nobody()) GTEST_SKIP() << "not root: the rows of another user's files were left out"
