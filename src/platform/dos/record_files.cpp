/*
 * Appends records to a text file so that a failed append can be undone. The constructor maps the
 * DOS path and opens the file; append() notes the length, writes the converted record, syncs, and
 * cuts back if either step fails. A failed open leaves fd_ at -1 and its reason in opened_, which
 * append() then returns.
 */
#include "platform/dos/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
#include "platform/dos/text_stream.h"

namespace dos {

namespace {

// A descriptor of a regular file of this user, or -1 (and nothing left open).
Status open_own_regular(const std::string& path, int flags, int& fd) {
  FileSystem& fs = files();
  Status opened = fs.open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666, fd);
  if (opened.error() == ELOOP) return Status::failure(Status::Kind::not_ours, path, "a link, not a file", ELOOP);
  if (!opened) return opened;
  struct stat info {};
  // Asked of the descriptor, not the name, so a rename after the open cannot change which file is
  // judged.
  if (const Status looked = fs.fstat(fd, info); !looked) {
    opened = looked.with_path(path);
  } else if (!S_ISREG(info.st_mode)) {
    opened = Status::failure(Status::Kind::not_regular, path, "not a regular file");
  } else if (info.st_uid != ::geteuid()) {
    opened = Status::failure(Status::Kind::not_ours, path, "another user's file");
  }
  // RecordAppendFile's destructor closes a descriptor that is not negative: without the -1 this
  // one would be closed twice.
  if (!opened) {
    fs.close(fd);
    fd = -1;
  }
  return opened;
}

}  // namespace

RecordAppendFile::RecordAppendFile(std::string_view dos_path) {
  const auto path = host_path(dos_path);
  if (!path) {
    opened_ = Status::no_drive(dos_path);
    return;
  }
  path_ = *path;
  opened_ = open_own_regular(path_, O_WRONLY | O_CREAT | O_APPEND, fd_);
}

RecordAppendFile::~RecordAppendFile() {
  if (fd_ >= 0) files().close(fd_);
}

Status RecordAppendFile::append(std::string_view record, long long* at) {
  if (fd_ < 0) return opened_;
  FileSystem& fs = files();
  struct stat before {};
  if (const Status looked = fs.fstat(fd_, before); !looked) return looked.with_path(path_);
  if (at != nullptr) *at = static_cast<long long>(before.st_size);
  // The record must bring its own final "\n": none is added here, and "a\n" goes out as three
  // bytes.
  Status written = write_all(fd_, with_dos_line_ends(record));
  if (written) written = fs.sync(fd_, true);
  if (written) return written;
  // The length it had is where the next reader must find a line's start.
  fs.truncate(fd_, before.st_size);
  return written.with_path(path_);
}

}  // namespace dos
