#pragma once
// Checks made with another user's rights, for files this user may not read.

#include <functional>
#include <optional>

namespace testing_support {

// Runs the check in a child process as the user nobody and gives its
// result; empty when this process cannot change user (it is not root).
std::optional<bool> as_nobody(const std::function<bool()>& check);

}  // namespace testing_support
