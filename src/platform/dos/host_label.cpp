#include "platform/dos/host_label.h"

#include <unistd.h>

#include <array>
#include <cctype>

namespace dos {

std::string host_label() {
  static const std::string label = [] {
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

}  // namespace dos
