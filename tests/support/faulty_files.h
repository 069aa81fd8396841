#pragma once
// The file seam wrapped for a test: every call passes on to the file system
// in use, except where a rule says it fails, as a full disk, a failing file
// server or another station would make it fail. Rules name files by a DOS
// pattern matched against the last component of the path ("raw.dat",
// "*.x$x", "*" for every file); of the rules of one kind the first that
// matches decides. Installed from construction to destruction.
//
//   testing_support::FaultyFiles faults;
//   faults.fill_after("raw.dat", 1000).fill_after("*", 0);  // raw.dat has 1000 bytes of room, nothing else any
//   faults.fail_reads_after("raw.dat", 40);                 // reads give 40 bytes, then EIO

#include <cerrno>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"

namespace testing_support {

class FaultyFiles : public dos::FileSystemWrapper {
 public:
  FaultyFiles();
  ~FaultyFiles();
  FaultyFiles(const FaultyFiles&) = delete;
  FaultyFiles& operator=(const FaultyFiles&) = delete;

  // Reads of a matching file fail from its nth read on (1: the first): a bad block stays bad.
  FaultyFiles& fail_reads_from(std::string pattern, int nth, int error = EIO);
  // Reads of a matching file give its first `bytes` bytes, then fail: a read
  // across the mark stops short at it.
  FaultyFiles& fail_reads_after(std::string pattern, std::size_t bytes, int error = EIO);
  // Matching files take `bytes` more bytes between them, then the disk is
  // full: the write that crosses the mark stops short at it, later ones fail
  // with ENOSPC.
  FaultyFiles& fill_after(std::string pattern, std::size_t bytes);
  // A create of a matching file fails: an open with O_CREAT, or a temporary
  // whose name matches as made ("XXXXXX" and all, ".qxlparms.cfg.*").
  FaultyFiles& fail_creates(std::string pattern, int error);
  // A rename onto a matching name is not atomic: the old file goes first,
  // `between` runs while the name holds nothing, then the new one comes.
  // A rename that must not replace passes unchanged.
  FaultyFiles& rename_not_atomic(std::string pattern, std::function<void()> between = {});
  // Another process creates a matching file just before this one's
  // exclusive create, which then finds it there (exists).
  FaultyFiles& lose_create_race(std::string pattern);
  // An open of a matching file with O_DIRECT fails with EINVAL, as tmpfs
  // and some FUSE mounts refuse direct I/O.
  FaultyFiles& refuse_direct_io(std::string pattern);

  dos::Status open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) override;
  dos::Status create_temporary(std::string& path_template, int flags, int& fd) override;
  dos::Status close(int fd) override;
  dos::Status duplicate(int fd, int& copy) override;
  dos::Status read(int fd, std::span<std::byte> into, std::size_t& got) override;
  dos::Status pread(int fd, std::span<std::byte> into, off_t offset, std::size_t& got) override;
  dos::Status write(int fd, std::span<const std::byte> from, std::size_t& put) override;
  dos::Status pwrite(int fd, std::span<const std::byte> from, off_t offset, std::size_t& put) override;
  dos::Status rename(const std::string& from, const std::string& to, unsigned flags) override;

 private:
  enum class Kind { reads_from, reads_after, fill, creates, rename, create_race, no_direct };
  struct Rule {
    Kind kind;
    std::string pattern = {};
    int error = 0;
    int nth = 0;             // reads_from
    std::size_t bytes = 0;   // reads_after: readable; fill: room left
    int reads = 0;           // reads_from: reads seen
    std::function<void()> between = {};
  };
  FaultyFiles& add(Rule rule);
  Rule* rule_for(Kind kind, const std::string& path);
  // The path a descriptor was opened by, empty for one opened elsewhere.
  std::string path_of(int fd) const;
  dos::Status read_with_rules(int fd, std::span<std::byte> into, off_t offset, std::size_t& got,
                              const std::function<dos::Status(std::span<std::byte>, std::size_t&)>& read);
  dos::Status write_with_rules(int fd, std::span<const std::byte> from, std::size_t& put,
                               const std::function<dos::Status(std::span<const std::byte>, std::size_t&)>& write);

  dos::FileSystem& previous_;
  // The report's exports write from threads of their own.
  std::mutex mutex_;
  std::vector<Rule> rules_;
  std::map<int, std::string> paths_;
};

}  // namespace testing_support
