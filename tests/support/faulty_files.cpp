/*
 * Stands between the program and the file system that was in use, and makes chosen calls fail,
 * stop short or lose a race. Opens and creates record each descriptor's path in a map; reads and
 * writes get only a number, so they look the path up there to find the rule that applies. A call
 * that no rule touches goes on to target(). The rules, their counters and the map share one mutex,
 * and the private helpers other than add expect the caller to hold it already.
 */
#include "support/faulty_files.h"

#include <fcntl.h>

#include <algorithm>

#include "platform/dos/search.h"

namespace testing_support {

namespace {

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The file system in use is noted before this object is installed, so that the destructor can put
// it back. Objects that nest must therefore end in reverse order.
FaultyFiles::FaultyFiles() : previous_(dos::files()) { dos::set_file_system(this); }

FaultyFiles::~FaultyFiles() { dos::set_file_system(&previous_); }

FaultyFiles& FaultyFiles::add(Rule rule) {
  const std::lock_guard lock(mutex_);
  rules_.push_back(std::move(rule));
  return *this;
}

FaultyFiles& FaultyFiles::fail_reads_from(std::string pattern, int nth, int error) {
  return add({.kind = Kind::reads_from, .pattern = std::move(pattern), .error = error, .nth = nth});
}

FaultyFiles& FaultyFiles::fail_reads_after(std::string pattern, std::size_t bytes, int error) {
  return add({.kind = Kind::reads_after, .pattern = std::move(pattern), .error = error, .bytes = bytes});
}

FaultyFiles& FaultyFiles::fill_after(std::string pattern, std::size_t bytes) {
  return add({.kind = Kind::fill, .pattern = std::move(pattern), .error = ENOSPC, .bytes = bytes});
}

FaultyFiles& FaultyFiles::fail_creates(std::string pattern, int error) {
  return add({.kind = Kind::creates, .pattern = std::move(pattern), .error = error});
}

FaultyFiles& FaultyFiles::rename_not_atomic(std::string pattern, std::function<void()> between) {
  return add({.kind = Kind::rename, .pattern = std::move(pattern), .between = std::move(between)});
}

FaultyFiles& FaultyFiles::lose_create_race(std::string pattern) {
  return add({.kind = Kind::create_race, .pattern = std::move(pattern)});
}

FaultyFiles& FaultyFiles::refuse_direct_io(std::string pattern) {
  return add({.kind = Kind::no_direct, .pattern = std::move(pattern)});
}

// The first match of the kind wins, so a narrow pattern must be added before "*". A descriptor
// with no recorded path matches nothing, not even "*". The pointer goes into rules_, which an add
// may reallocate, so it must not be used once the lock is released.
FaultyFiles::Rule* FaultyFiles::rule_for(Kind kind, const std::string& path) {
  if (path.empty()) return nullptr;
  const std::string name = name_of(path);
  const auto found = std::find_if(rules_.begin(), rules_.end(), [&](const Rule& rule) {
    return rule.kind == kind && dos::wildcard_match(rule.pattern, name);
  });
  return found == rules_.end() ? nullptr : &*found;
}

std::string FaultyFiles::path_of(int fd) const {
  const auto found = paths_.find(fd);
  return found == paths_.end() ? std::string() : found->second;
}

dos::Status FaultyFiles::open_at(int directory, const std::string& path, int flags, mode_t mode, int& fd) {
  const std::lock_guard lock(mutex_);
  // A relative name is joined to the path recorded for its directory descriptor. Rules look only
  // at the last component, so a name under an unrecorded directory can still match.
  const std::string whole =
      directory == AT_FDCWD || path.starts_with('/') ? path : path_of(directory) + "/" + path;
  if ((flags & O_DIRECT) != 0 && rule_for(Kind::no_direct, whole) != nullptr) {
    fd = -1;
    return dos::Status::from_errno(EINVAL, whole);
  }
  if ((flags & O_CREAT) != 0) {
    if (const Rule* failing = rule_for(Kind::creates, whole)) {
      fd = -1;
      return dos::Status::from_errno(failing->error, whole);
    }
    if ((flags & O_EXCL) != 0 && rule_for(Kind::create_race, whole) != nullptr) {
      // The other process's file is made and closed here, so that the real exclusive create below
      // finds it. The rule is not used up: it acts on each matching exclusive create.
      int theirs = -1;
      const int create = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
      if (target().open_at(directory, path, create, 0666, theirs)) target().close(theirs);
    }
  }
  const dos::Status opened = target().open_at(directory, path, flags, mode, fd);
  if (opened) paths_[fd] = whole;
  return opened;
}

dos::Status FaultyFiles::create_temporary(std::string& path_template, int flags, int& fd) {
  const std::lock_guard lock(mutex_);
  if (const Rule* failing = rule_for(Kind::creates, path_template)) {
    fd = -1;
    return dos::Status::from_errno(failing->error, path_template);
  }
  const dos::Status made = target().create_temporary(path_template, flags, fd);
  if (made) paths_[fd] = path_template;
  return made;
}

dos::Status FaultyFiles::close(int fd) {
  const std::lock_guard lock(mutex_);
  paths_.erase(fd);
  return target().close(fd);
}

dos::Status FaultyFiles::duplicate(int fd, int& copy) {
  const std::lock_guard lock(mutex_);
  const dos::Status duplicated = target().duplicate(fd, copy);
  // The copy gets the same path, so reads and writes through it meet the same rules.
  if (duplicated && paths_.contains(fd)) paths_[copy] = paths_[fd];
  return duplicated;
}

dos::Status FaultyFiles::read_with_rules(int fd, std::span<std::byte> into, off_t offset, std::size_t& got,
                                         const std::function<dos::Status(std::span<std::byte>, std::size_t&)>& read) {
  got = 0;
  const std::string path = path_of(fd);
  // The count belongs to the rule, not to a file or descriptor: with nth 3, two matching reads
  // pass and the third and later ones fail, whichever matching files they are made on.
  if (Rule* failing = rule_for(Kind::reads_from, path); failing != nullptr && ++failing->reads >= failing->nth)
    return dos::Status::from_errno(failing->error, path);
  if (const Rule* cut = rule_for(Kind::reads_after, path)) {
    if (offset >= static_cast<off_t>(cut->bytes)) return dos::Status::from_errno(cut->error, path);
    // With 40 bytes readable, a read of 64 at offset 30 is cut to 10, and the next one, at 40,
    // fails above.
    into = into.first(std::min(into.size(), cut->bytes - static_cast<std::size_t>(offset)));
  }
  return read(into, got);
}

dos::Status FaultyFiles::read(int fd, std::span<std::byte> into, std::size_t& got) {
  const std::lock_guard lock(mutex_);
  off_t at = 0;
  // A plain read carries no offset, so the descriptor's position is asked for, but only when a
  // rule needs it.
  if (rule_for(Kind::reads_after, path_of(fd)) != nullptr) target().seek(fd, 0, SEEK_CUR, at);
  return read_with_rules(fd, into, at, got, [&](std::span<std::byte> part, std::size_t& count) {
    return target().read(fd, part, count);
  });
}

dos::Status FaultyFiles::pread(int fd, std::span<std::byte> into, off_t offset, std::size_t& got) {
  const std::lock_guard lock(mutex_);
  return read_with_rules(fd, into, offset, got, [&](std::span<std::byte> part, std::size_t& count) {
    return target().pread(fd, part, offset, count);
  });
}

dos::Status FaultyFiles::write_with_rules(
    int fd, std::span<const std::byte> from, std::size_t& put,
    const std::function<dos::Status(std::span<const std::byte>, std::size_t&)>& write) {
  put = 0;
  const std::string path = path_of(fd);
  Rule* room = rule_for(Kind::fill, path);
  if (room == nullptr) return write(from, put);
  if (room->bytes == 0 && !from.empty()) return dos::Status::from_errno(room->error, path);
  const dos::Status written = write(from.first(std::min(from.size(), room->bytes)), put);
  // Only bytes really written use up room, wherever they land, so overwriting spends it too. With
  // room for 1000, a write of 800 leaves 200, a second one of 800 puts 200, and the next fails.
  room->bytes -= put;
  return written;
}

dos::Status FaultyFiles::write(int fd, std::span<const std::byte> from, std::size_t& put) {
  const std::lock_guard lock(mutex_);
  return write_with_rules(fd, from, put, [&](std::span<const std::byte> part, std::size_t& count) {
    return target().write(fd, part, count);
  });
}

dos::Status FaultyFiles::pwrite(int fd, std::span<const std::byte> from, off_t offset, std::size_t& put) {
  const std::lock_guard lock(mutex_);
  return write_with_rules(fd, from, put, [&](std::span<const std::byte> part, std::size_t& count) {
    return target().pwrite(fd, part, offset, count);
  });
}

dos::Status FaultyFiles::rename(const std::string& from, const std::string& to, unsigned flags) {
  std::function<void()> between;
  {
    const std::lock_guard lock(mutex_);
    const Rule* split = rule_for(Kind::rename, to);
    if (split == nullptr || flags != 0) return target().rename(from, to, flags);
    target().remove(to);
    // Copied out under the lock, because split points into rules_ and the callback runs after the
    // lock is gone. Run under the lock, a callback that used the files would wait for this mutex
    // forever.
    between = split->between;
  }
  // Unlocked: what runs meanwhile may use the files itself.
  if (between) between();
  return target().rename(from, to, flags);
}

}  // namespace testing_support
