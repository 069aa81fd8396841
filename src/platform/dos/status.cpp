/*
 * Builds, copies and words the failure records behind Status. A null detail_ means ok;
 * from_errno() and no_drive() both go through failure(), which allocates the record. Copies are
 * deep, so with_path() and at() can give a failure another path without touching the original.
 */
#include "platform/dos/status.h"

#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"

namespace dos {

Status::Status(const Status& other) : detail_(other.detail_ ? std::make_unique<Detail>(*other.detail_) : nullptr) {}

Status& Status::operator=(const Status& other) {
  // The new record is made before the old one is released, so a failed allocation leaves this
  // status as it was.
  if (this != &other) detail_ = other.detail_ ? std::make_unique<Detail>(*other.detail_) : nullptr;
  return *this;
}

Status Status::from_errno(int error, std::string_view host_path) {
  // ENOTDIR becomes io_error here; is_absent() still finds it by its errno. Error 0 would make a
  // failure too, so callers test first.
  const Kind kind = error == ENOENT ? Kind::not_found : error == EEXIST ? Kind::exists : Kind::io_error;
  return failure(kind, host_path, std::strerror(error), error);
}

// Kind::ok must not be passed: the record alone would make ok() false.
Status Status::failure(Kind kind, std::string_view host_path, std::string reason, int error) {
  Status status;
  status.detail_ = std::make_unique<Detail>(Detail{kind, error, std::string(host_path), std::move(reason)});
  return status;
}

Status Status::no_drive(std::string_view dos_path) {
  const char letter = dos_path.empty() ? '?' : dos_path[0];
  const char drive = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  return failure(Kind::not_found, {},
                 std::string("drive ") + drive + ": names no folder: set TESSARON_DRIVE_" + drive);
}

Status Status::with_path(std::string_view host_path) const {
  Status told = *this;
  if (told.detail_) told.detail_->path = host_path;
  return told;
}

Status Status::at(std::string_view dos_path) const {
  if (ok()) return {};
  const std::optional<std::string> host = host_path(dos_path);
  return host ? with_path(*host) : no_drive(dos_path);
}

const std::string& Status::path() const {
  // Static because a reference is returned, which must outlive the call.
  static const std::string none;
  return detail_ ? detail_->path : none;
}

std::string Status::message() const {
  if (!detail_) return {};
  if (detail_->path.empty()) return detail_->reason;
  // Relative to where the station started, which a user may not know.
  std::filesystem::path shown(detail_->path);
  // With "/srv" as current directory, "data/../x.dat" is shown as "/srv/x.dat"; if that directory
  // cannot be had, the path stays relative.
  if (std::string here; shown.is_relative() && files().current_directory(here)) shown = here / shown;
  return shown.lexically_normal().string() + ": " + detail_->reason;
}

}  // namespace dos
