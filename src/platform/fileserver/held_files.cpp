#include "platform/fileserver/held_files.h"

#include <limits.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <optional>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/file_system.h"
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
  std::string directory;
  if (!dos::files().current_directory(directory)) return std::nullopt;
  return directory + "/" + *path;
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
    if (slot.held.load() && (!dos::files().lstat(slot.host_path, info) || !is_the_file_held(slot, info))) {
      slot.held.store(false);
    }
  }
}

void hold(std::string_view dos_path, bool written) {
  const auto path = absolute_host_path(dos_path);
  struct stat info {};
  if (!path || path->size() >= PATH_MAX || dos_path.size() >= PATH_MAX || !dos::files().lstat(*path, info)) return;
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

dos::Status remove_held_file(std::string_view dos_path) {
  dos::Status removed = dos::Status::failure(dos::Status::Kind::not_found, {}, "not held by this process", ENOENT);
  for (HeldFile& slot : held_files) {
    if (!slot.held.load() || !dos::same_name(dos_path, slot.dos_path)) continue;
    struct stat info {};
    dos::FileSystem& fs = dos::files();
    if (const dos::Status looked = fs.lstat(slot.host_path, info); !looked) {
      removed = looked;
    } else if (!is_the_file_held(slot, info)) {
      removed = dos::Status::failure(dos::Status::Kind::not_ours, slot.host_path, "another file has the name now");
    } else {
      removed = fs.remove(slot.host_path);
    }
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
    if (dos::lstat_in_handler(slot.host_path, info) && is_the_file_held(slot, info))
      dos::remove_in_handler(slot.host_path);
  }
}

}  // namespace fileserver
