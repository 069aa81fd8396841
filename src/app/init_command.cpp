#include "app/init_command.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "app/program_files.h"
#include "platform/dos/directory_handle.h"
#include "platform/dos/file_system.h"
#include "platform/dos/files.h"
#include "platform/fileserver/program_image.h"
#include "platform/dos/search.h"
#include "platform/dos/text_stream.h"
#include "station/common_files.h"
#include "station/parameter_file.h"
#include "station/parameter_record.h"

namespace {

// One file of the new common path, read in full before anything is written.
struct Copy {
  std::string name;
  std::string bytes;
  mode_t mode;
};

void tell(const std::string& line) { std::fprintf(stderr, "tessaron: %s\n", line.c_str()); }

// The path as the user gave it, and the system's reason.
std::string failure(const std::string& path, const dos::Status& status) {
  return path + ": " + std::strerror(status.error());
}

// A signal that would end the program waits until every file is placed or taken back.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

mode_t masked(mode_t mode) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

std::optional<std::string> read_whole(const std::string& path, std::string& bytes) {
  dos::FileSystem& fs = dos::files();
  dos::Descriptor file;
  if (const dos::Status opened = fs.open(path, O_RDONLY | O_CLOEXEC, 0, file.reset()); !opened)
    return failure(path, opened);
  std::array<char, 65536> block{};
  for (;;) {
    std::size_t got = 0;
    if (const dos::Status read = fs.read(file.get(), std::as_writable_bytes(std::span(block)), got); !read)
      return failure(path, read);
    if (got == 0) return std::nullopt;
    bytes.append(block.data(), got);
  }
}

struct FreeBuffer {
  void operator()(char* buffer) const noexcept { std::free(buffer); }
};

// The folder's missing parts, made from the top down; nothing on failure, with the reason.
std::optional<std::vector<std::filesystem::path>> make_folders(const std::filesystem::path& directory,
                                                               std::string& why) {
  dos::FileSystem& fs = dos::files();
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path at = directory; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    const dos::Status looked = fs.stat(at, info);
    if (looked) {
      if (S_ISDIR(info.st_mode)) break;
      why = at.string() + ": not a folder";
      return std::nullopt;
    }
    if (!looked.is_not_found()) {
      why = failure(at, looked);
      return std::nullopt;
    }
    missing.push_back(at);
  }
  std::vector<std::filesystem::path> made;
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    if (const dos::Status made_here = fs.make_directory(*at, 0777); made_here) {
      made.push_back(*at);
    } else if (!made_here.is_exists()) {
      why = failure(*at, made_here);
      for (auto back = made.rbegin(); back != made.rend(); ++back) fs.remove_directory(*back);
      return std::nullopt;
    }
  }
  return made;
}

// The entries a station would take for one of the copies (DOS names ignore
// case), in the order of the copies.
std::vector<std::string> taken_names(const std::string& inside, const std::string& shown,
                                     const std::vector<Copy>& copies, std::string& why) {
  std::vector<dos::DirectoryEntry> entries;
  dos::Descriptor folder;
  dos::Status listed = dos::open_directory(inside, folder.reset());
  if (listed) listed = dos::files().list(folder.get(), entries);
  if (!listed) why = failure(shown, listed);
  std::vector<std::string> taken;
  for (const Copy& copy : copies)
    for (const dos::DirectoryEntry& entry : entries)
      if (entry.name != "." && entry.name != ".." && dos::same_name(entry.name, copy.name)) taken.push_back(entry.name);
  return taken;
}

struct Placed {
  std::string path;  // through the opened folder
  dos::FileIdentity identity;
};

// Writes the copy whole under a hidden name beside its own, then links it to
// its own name, which fails rather than replace a file that came meanwhile.
// The calls go through the opened folder (inside); messages name it as shown.
std::optional<std::string> place(const Copy& copy, const std::string& inside, const std::string& shown,
                                 Placed& placed) {
  placed.path = inside + "/" + copy.name;
  const std::string named = shown + "/" + copy.name;
  std::string temp = inside + "/." + copy.name + ".XXXXXX";
  dos::FileSystem& fs = dos::files();
  dos::Descriptor file;
  if (const dos::Status made = fs.create_temporary(temp, O_CLOEXEC, file.reset()); !made)
    return failure(named, made);
  struct stat info {};
  dos::Status written = fs.fchmod(file.get(), copy.mode);
  if (written) written = fs.fstat(file.get(), info);
  if (written) written = dos::write_all(file.get(), copy.bytes);
  if (written) written = fs.sync(file.get(), false);
  if (written) written = file.close();
  if (!written) {
    fs.remove(temp);
    return failure(named, written);
  }
  placed.identity = {info.st_dev, info.st_ino};
  dos::Status linked = fs.link(temp, placed.path);
  if (!linked && !linked.is_exists()) {
    // A file system without hard links may still rename without replacing.
    linked = fs.rename(temp, placed.path, RENAME_NOREPLACE);
  }
  // After a link; a rename took the name away already.
  fs.remove(temp);
  if (linked) return std::nullopt;
  return linked.is_exists() ? named + " is there already" : failure(named, linked);
}

// Only while the name still leads to the file this call made.
void take_back(const Placed& placed) {
  struct stat info {};
  if (dos::files().lstat(placed.path, info) && dos::FileIdentity{info.st_dev, info.st_ino} == placed.identity)
    dos::files().remove(placed.path);
}

// The folder itself, never a link's target: another account's link at its
// name would lead this account's writes into a folder of that account's choice.
std::optional<std::string> open_folder(const std::string& shown, dos::Descriptor& folder) {
  dos::FileSystem& fs = dos::files();
  const dos::Status opened = fs.open(shown, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0, folder.reset());
  if (opened) return std::nullopt;
  struct stat info {};
  if (fs.lstat(shown, info) && S_ISLNK(info.st_mode)) return shown + " is a link: name the folder itself";
  return failure(shown, opened);
}

// Writable by the stations' group and this account only; new files keep the group.
constexpr mode_t group_folder_mode = 02775;

std::string ownership(const struct stat& info) {
  char text[96];
  std::snprintf(text, sizeof text, "owner %u, group %u, mode %o", static_cast<unsigned>(info.st_uid),
                static_cast<unsigned>(info.st_gid), static_cast<unsigned>(info.st_mode & 07777));
  return text;
}

// Gives the opened folder to this account and the group, mode 2775; says
// so where the file system keeps something else. True when it took it all.
bool give_to_group(int folder, const std::string& shown, const StationsGroup& group) {
  dos::FileSystem& fs = dos::files();
  const uid_t owner = ::geteuid();
  dos::Status given = fs.fchown(folder, owner, group.id);
  if (given) given = fs.fchmod(folder, group_folder_mode);
  struct stat now {};
  const dos::Status looked = fs.fstat(folder, now);
  if (given && looked && now.st_uid == owner && now.st_gid == group.id && (now.st_mode & 07777) == group_folder_mode)
    return true;
  std::string kept = looked ? ownership(now) : "what it had";
  if (!given) kept += " (" + std::string(std::strerror(given.error())) + ")";
  tell(shown + ": the file system kept " + kept + " instead of group " + group.name +
       ", mode 2775, as NFS with root squash and sshfs do: the stations are safe there, but every account "
       "the file server lets in may write it");
  return false;
}

std::filesystem::path folder_path(const std::string& directory) {
  std::filesystem::path folder(directory);
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace

std::string new_parameter_file() {
  test_parameters = TestParameters{};
  test_parameters.io_block_size = 4096;
  test_parameters.variance_sec = 5;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&buffer, &size);
  const bool written = stream != nullptr && write_parameters(stream, 0, 1) == 0;
  if (stream != nullptr) std::fclose(stream);
  const std::unique_ptr<char, FreeBuffer> text(buffer);
  return written ? dos::with_dos_line_ends(std::string_view(text.get(), size)) : std::string();
}

int make_common_path(const std::string& directory, const CommonPathSources& sources,
                     const std::optional<StationsGroup>& group) {
  // The parameter file is the program's own; the others are read before anything is written.
  std::vector<Copy> copies = {{parameter_file_default, new_parameter_file(), masked(0666)}};
  if (copies.front().bytes.empty()) {
    tell("the parameter file could not be made: out of memory");
    return 1;
  }
  for (const char* name : program_file_names) copies.push_back({name, {}, masked(0666)});
  // Read by the NIC load and never run: no execute bit invites anyone to start it.
  copies.push_back({program_copy_name, {}, masked(0666)});
  for (std::size_t i = 1; i < copies.size(); ++i) {
    const std::string source = i + 1 == copies.size() ? sources.program : sources.files_folder + "/" + copies[i].name;
    if (const std::optional<std::string> failed = read_whole(source, copies[i].bytes)) {
      tell(*failed);
      return 1;
    }
  }

  const std::filesystem::path folder = folder_path(directory);
  const std::string shown = folder.string();
  const EndingSignalsHeld held;
  std::string why;
  const std::optional<std::vector<std::filesystem::path>> made_folders = make_folders(folder, why);
  if (!made_folders) {
    tell(why);
    return 1;
  }
  const auto remove_made_folders = [&] {
    for (auto back = made_folders->rbegin(); back != made_folders->rend(); ++back) dos::files().remove_directory(*back);
  };
  dos::Descriptor opened_folder;
  if (const std::optional<std::string> failed = open_folder(shown, opened_folder)) {
    tell(*failed);
    tell("nothing written");
    remove_made_folders();
    return 1;
  }
  const std::string inside = "/proc/self/fd/" + std::to_string(opened_folder.get());
  const std::vector<std::string> taken = taken_names(inside, shown, copies, why);
  if (!why.empty() || !taken.empty()) {
    if (!why.empty()) tell(why);
    for (const std::string& name : taken) tell(shown + "/" + name + " is there already");
    tell("nothing written: a common path is made only in a folder without these files");
    remove_made_folders();
    return 1;
  }

  // Before the files, so that they are made with the folder's group.
  struct stat before {};
  const bool regroup = group && dos::files().fstat(opened_folder.get(), before);
  const bool grouped = regroup && give_to_group(opened_folder.get(), shown, *group);
  std::vector<Placed> placed;
  for (const Copy& copy : copies) {
    Placed file;
    if (const std::optional<std::string> failed = place(copy, inside, shown, file)) {
      tell(*failed);
      for (const Placed& back : placed) take_back(back);
      if (regroup) {
        dos::files().fchown(opened_folder.get(), before.st_uid, before.st_gid);
        dos::files().fchmod(opened_folder.get(), before.st_mode & 07777);
      }
      remove_made_folders();
      tell("nothing written");
      return 1;
    }
    placed.push_back(file);
  }
  std::printf(
      "tessaron: %s is a common path now, with qxlparms.cfg, README.TXT, about.txt, QX_TS210.PCX and tessaron.\n"
      "Give each station its identity (tessaron --id ID GROUP), then start the installed program there: "
      "cd %s && tessaron\n"
      "The copy tessaron is what the NIC test reads; no station runs it.\n",
      shown.c_str(), shown.c_str());
  if (grouped)
    std::printf(
        "%s belongs to group %s now, mode 2775: the stations' unit and the group's members may write it, no other "
        "account. Add each operator to the group (usermod -aG %s NAME) and give them umask 002.\n",
        shown.c_str(), group->name.c_str(), group->name.c_str());
  return 0;
}

int init_common_path(const std::string& directory) {
  const std::optional<std::string> folder = program_file_folder();
  if (!folder) {
    std::string looked;
    for (const std::string& each : program_file_folders()) looked += (looked.empty() ? "" : " nor in ") + each;
    tell("README.TXT, about.txt and QX_TS210.PCX are neither in " + looked);
    return 1;
  }
  std::optional<StationsGroup> group;
  if (::geteuid() == 0) {
    if (const struct group* stations = ::getgrnam(stations_account_name)) group = {stations->gr_gid, stations->gr_name};
  }
  return make_common_path(directory, {*folder, fileserver::executable_path()}, group);
}
