/*
 * Finds the folder with the program's companion files by testing each candidate on disk in order;
 * the disk is tested again at each call.
 */
#include "app/program_files.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/file_system.h"
#include "platform/fileserver/program_image.h"

namespace {

bool regular_file(const std::string& path) {
  struct stat info {};
  return dos::files().stat(path, info) && S_ISREG(info.st_mode);
}

bool holds(const std::string& folder, const char* name) {
  if (name != nullptr) return regular_file(folder + "/" + name);
  // A folder with only some of the files is passed over: the set must be complete in one place.
  for (const char* each : program_file_names)
    if (!regular_file(folder + "/" + each)) return false;
  return true;
}

}  // namespace

std::vector<std::string> program_file_folders() {
  const std::filesystem::path program(fileserver::executable_path());
  if (!program.has_parent_path()) return {};
  const std::filesystem::path beside = program.parent_path();
  // A program at /opt/bin/tessaron gives /opt/bin, then /opt/share/tessaron.
  return {beside.string(), (beside.parent_path() / "share" / "tessaron").lexically_normal().string()};
}

std::optional<std::string> program_file_folder(const char* name) {
  for (const std::string& folder : program_file_folders())
    if (holds(folder, name)) return folder;
  return std::nullopt;
}
