#pragma once
// What a file or directory call of the platform layers tells: that it went
// well, or what went wrong, with the errno and the host path it happened at.
// Ok costs nothing (no allocation); only a failure carries a record.
//
//   dos::FilePtr file;
//   const dos::Status opened = dos::open_file(path, "r", file);
//   if (opened.is_not_found()) ...              // nothing there: ENOENT
//   else if (!opened) tell(opened.message());   // "/mnt/lan/qxlparms.cfg: Permission denied"
//
// A call of the file seam gives the kind from the errno (ENOENT not found,
// EEXIST exists, anything else an I/O error); a helper that decides more
// (a link, another account's file, a FIFO where a file should be) says so
// by its kind, and keeps the errno where there was one.

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

namespace dos {

class Status {
 public:
  enum class Kind {
    ok,
    not_found,    // nothing at the name (ENOENT), or a drive that names no folder
    exists,       // an exclusive create met a file (EEXIST)
    not_ours,     // a link, or another account's file, where this process's own file should be
    not_regular,  // a directory, FIFO or device where a regular file should be
    invalid,      // readable, but not what it must hold
    io_error,     // every other errno: EIO, ENOSPC, EACCES, ...
  };

  Status() = default;
  Status(const Status& other);
  Status& operator=(const Status& other);
  Status(Status&&) noexcept = default;
  Status& operator=(Status&&) noexcept = default;

  // The kind errno gives, with strerror's text as the reason.
  static Status from_errno(int error, std::string_view host_path = {});
  // A failure this program decided on, with its own reason; errno where there was one.
  static Status failure(Kind kind, std::string_view host_path, std::string reason, int error = 0);
  // A DOS path on a drive that names no folder: not found, and the setting that would map it.
  static Status no_drive(std::string_view dos_path);
  // The same failure at this host path: for a call that knew only a descriptor.
  Status with_path(std::string_view host_path) const;
  // The same failure told of the file a DOS path names (the drive's
  // setting where it names no folder): for a message about the file a
  // caller knows, when the call that failed was about another (a temporary).
  Status at(std::string_view dos_path) const;

  bool ok() const { return detail_ == nullptr; }
  explicit operator bool() const { return ok(); }
  Kind kind() const { return detail_ ? detail_->kind : Kind::ok; }
  bool is_not_found() const { return kind() == Kind::not_found; }
  bool is_exists() const { return kind() == Kind::exists; }
  bool is_not_ours() const { return kind() == Kind::not_ours; }
  // Nothing at the name, or no directory on the way to it (ENOTDIR).
  bool is_absent() const { return is_not_found() || error() == ENOTDIR; }
  // The errno, 0 for ok or a failure that had none.
  int error() const { return detail_ ? detail_->error : 0; }
  // The host path, empty where there is none.
  const std::string& path() const;
  // "<absolute host path>: <reason>", or the reason alone without a path; empty for ok.
  std::string message() const;

 private:
  struct Detail {
    Kind kind;
    int error;
    std::string path;
    std::string reason;
  };
  std::unique_ptr<Detail> detail_;
};

}  // namespace dos
