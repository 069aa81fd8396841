#include "support/other_user.h"

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

std::optional<bool> as_nobody(const std::function<bool()>& check) {
  constexpr uid_t nobody = 65534;
  if (::geteuid() != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    ::_exit(check() ? 1 : 0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return WEXITSTATUS(status) == 1;
}

}  // namespace testing_support
