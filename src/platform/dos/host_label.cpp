/*
 * Makes the labels by which stations tell each other apart and judges from one whether its process
 * may have ended. process_label() joins host and process id with a blank; may_be_running() splits
 * at the last blank and compares with host_label(), so both sides must keep one format.
 */
#include "platform/dos/host_label.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <vector>

namespace dos {

std::string host_label() {
  static const std::string label = [] {
    // One byte is held back, so the zero-filled array still ends the name if gethostname cuts it
    // short.
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return std::string("host");
    std::string part;
    for (const char* c = name.data(); *c != '\0'; ++c) {
      const bool plain = std::isalnum(static_cast<unsigned char>(*c)) != 0 || *c == '-';
      part += plain ? *c : '_';
    }
    return part;
  }();
  return label;
}

std::string process_label() { return host_label() + " " + std::to_string(::getpid()); }

std::string account_name() {
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return "uid " + std::to_string(uid);
}

bool may_be_running(std::string_view label) {
  const std::size_t blank = label.rfind(' ');
  if (blank == std::string_view::npos || label.substr(0, blank) != host_label()) return true;
  const std::string_view digits = label.substr(blank + 1);
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return true;
  // Signal 0 delivers nothing and only tests for the process; EPERM means it exists under another
  // account, so ESRCH alone gives false.
  return ::kill(pid, 0) == 0 || errno != ESRCH;
}

}  // namespace dos
