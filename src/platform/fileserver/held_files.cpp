#include "platform/fileserver/held_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/search.h"

namespace fileserver {

namespace {

struct HeldFile {
  // Raised once the rest is filled in, lowered before it changes: a signal
  // handler reads only a slot whose flag is up.
  std::atomic<bool> held{false};
  char dos_path[PATH_MAX] = {};
  char host_path[PATH_MAX] = {};
  // The file as created: a file made since under the same name differs in
  // its inode or, where the server reuses inodes, in its change time.
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool written = false;  // its change time moves while held
};

bool is_the_file_held(const HeldFile& slot, const struct stat& info) {
  return info.st_dev == slot.device && info.st_ino == slot.inode &&
         (slot.written ||
          (info.st_ctim.tv_sec == slot.changed.tv_sec && info.st_ctim.tv_nsec == slot.changed.tv_nsec));
}

// A station holds at most a few files at a time (its locks and its selection).
std::array<HeldFile, 16> held_files;
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flags");

// Absolute, so that the file is found whatever the current directory is by then.
std::optional<std::string> absolute_host_path(std::string_view dos_path) {
  auto path = dos::host_path(dos_path);
  if (!path || path->empty() || path->front() == '/') return path;
  std::array<char, PATH_MAX> directory{};
  if (::getcwd(directory.data(), directory.size()) == nullptr) return std::nullopt;
  return std::string(directory.data()) + "/" + *path;
}

void copy_into(char (&buffer)[PATH_MAX], std::string_view text) {
  text.copy(buffer, text.size());
  buffer[text.size()] = '\0';
}

HeldFile* find_free_slot() {
  for (HeldFile& slot : held_files) {
    if (!slot.held.load()) return &slot;
  }
  return nullptr;
}

// Files that another station deleted (a start-up clears the common path)
// are no longer this process's to release.
void let_go_files_gone() {
  for (HeldFile& slot : held_files) {
    struct stat info {};
    if (slot.held.load() && (::lstat(slot.host_path, &info) != 0 || !is_the_file_held(slot, info))) {
      slot.held.store(false);
    }
  }
}

void hold(std::string_view dos_path, bool written) {
  const auto path = absolute_host_path(dos_path);
  struct stat info {};
  if (!path || path->size() >= PATH_MAX || dos_path.size() >= PATH_MAX || ::lstat(path->c_str(), &info) != 0) return;
  let_go_file(dos_path);
  HeldFile* free_slot = find_free_slot();
  if (free_slot == nullptr) {
    let_go_files_gone();
    free_slot = find_free_slot();
  }
  if (free_slot == nullptr) return;
  HeldFile& slot = *free_slot;
  copy_into(slot.dos_path, dos_path);
  copy_into(slot.host_path, *path);
  slot.device = info.st_dev;
  slot.inode = info.st_ino;
  slot.changed = info.st_ctim;
  slot.written = written;
  slot.held.store(true);
}

}  // namespace

void hold_file(std::string_view dos_path) { hold(dos_path, false); }

void hold_written_file(std::string_view dos_path) { hold(dos_path, true); }

void let_go_file(std::string_view dos_path) {
  for (HeldFile& slot : held_files) {
    if (slot.held.load() && dos::same_name(dos_path, slot.dos_path)) slot.held.store(false);
  }
}

bool remove_held_file(std::string_view dos_path) {
  bool removed = false;
  for (HeldFile& slot : held_files) {
    if (!slot.held.load() || !dos::same_name(dos_path, slot.dos_path)) continue;
    struct stat info {};
    if (::lstat(slot.host_path, &info) == 0 && is_the_file_held(slot, info)) removed = ::unlink(slot.host_path) == 0;
    slot.held.store(false);
  }
  return removed;
}

// By device and inode: the change time before, read through an open
// descriptor, may differ from the one a look by name gave when the file was
// held (a replicated server answers each from another copy).
void held_file_changed(const struct stat& before, const struct stat& after) {
  for (HeldFile& slot : held_files) {
    if (!slot.held.load() || slot.device != before.st_dev || slot.inode != before.st_ino) continue;
    slot.held.store(false);
    slot.changed = after.st_ctim;
    slot.held.store(true);
  }
}

void release_held_files() noexcept {
  for (HeldFile& slot : held_files) {
    if (!slot.held.exchange(false)) continue;
    struct stat info {};
    if (::lstat(slot.host_path, &info) == 0 && is_the_file_held(slot, info)) ::unlink(slot.host_path);
  }
}

}  // namespace fileserver
