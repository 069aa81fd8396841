#include "platform/fileserver/program_image.h"

#include <string>

#include "platform/dos/file_system.h"

namespace fileserver {

const char* executable_path() {
  static const std::string path = [] {
    std::string running;
    return dos::files().read_link("/proc/self/exe", running) ? running : std::string();
  }();
  return path.c_str();
}

}  // namespace fileserver
