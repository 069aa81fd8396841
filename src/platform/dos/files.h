#pragma once
// Files as the DOS run-time gave them: text mode with CR LF line ends,
// create-if-absent, existence by opening, and whole-file replacement.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/search.h"
#include "platform/dos/status.h"

namespace dos {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Every call here that can fail returns a Status (platform/dos/status.h);
// the file it opens comes back through the last reference.
//
//   dos::FilePtr in;
//   if (const dos::Status opened = dos::open_file("c:\\ws.id", "r", in); !opened) return opened;

// fopen modes "r", "w", "a" (text: "\n" is written as CR LF, a CR before LF
// is dropped on reading) and the same with "b" (binary, unchanged). Reading
// opens never block and refuse anything that is not a regular file
// (not_regular); an unmapped drive is not_found. Given info, it receives
// the status of the file opened.
Status open_file(std::string_view dos_path, const char* mode, FilePtr& file, struct stat* info = nullptr);

// The same for an entry a search listed, by the name it was listed under.
Status open_found(const FoundFile& found, const char* mode, FilePtr& file, struct stat* info = nullptr);

// Reading ("r" or "rb") as open_file does, but only a regular file of this
// process's user, never through a link (not_ours): in a directory every
// user can write, a name another user chose may lead anywhere.
Status open_own_file(std::string_view dos_path, const char* mode, FilePtr& file);

// What stands at a name, the name itself (a link is not followed): nothing,
// a regular file of this process's user, or anything else (a link, a
// directory, a FIFO, another user's file, or what cannot be looked at).
enum class Occupant { none, own_file, other };
Occupant occupant_of(std::string_view dos_path);

// Which file a name led to, as its status gives it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Deletes the file at the name only while it is still that file (not_ours
// when the name leads to another).
Status remove_if_same(std::string_view dos_path, const FileIdentity& identity);

// Closes the stream; a failure of fclose (a write the file system took
// only at the end) with its errno and no path.
Status close_file(FilePtr& file);

// One indivisible create-if-absent (O_CREAT | O_EXCL): exists when another
// process was first, any other failure as it came. Given stamp, it receives
// the new file's modification time, which a file server sets by its own
// clock (zero when it cannot be read).
Status create_new(std::string_view dos_path, std::timespec* stamp = nullptr);

// Whether the file is there, found by opening it: opening asks the file
// server, a stat could be answered from a stale attribute cache. Only "no
// such file" makes it absent; a file that cannot be opened (another user's,
// say) is there.
bool file_exists(std::string_view dos_path);

// Deletes a file.
Status remove_file(std::string_view dos_path);
Status remove_found(const FoundFile& file);

// Makes the host folder and the folders above it that are missing, as
// mkdir -p does; ENOTDIR where a file stands on the way.
Status make_directories(const std::string& host_dir);

// A whole-file rewrite that readers on other stations see as the old file or
// the new one, never half of one: written under a hidden temporary name in
// the same directory, renamed over the target by commit(). Dropped without a
// commit, the temporary file is removed. The rename replaces a link at the
// target, never what it leads to; the new file keeps the permission bits of
// a regular file of this user that it replaces, but no set-user-ID,
// set-group-ID or sticky bit.
class ReplacementFile {
 public:
  // Check with status() or the bool.
  ReplacementFile(std::string_view dos_path, bool text);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::FILE* stream() const { return stream_.get(); }
  explicit operator bool() const { return stream_ != nullptr; }
  // Why the temporary file could not be made.
  const Status& status() const { return opened_; }
  // Flushes, closes and renames; the first failure of a write, the close or
  // the rename otherwise, with the temporary file removed.
  Status commit();

 private:
  Status opened_;
  // The stream's first failed write, which stdio keeps as a flag only.
  Status write_fault_;
  FilePtr stream_;
  std::string temp_path_;
  std::string target_path_;
};

}  // namespace dos
