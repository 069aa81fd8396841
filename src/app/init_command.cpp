/*
 * Makes a folder into a common path, undoing its own work when a step fails. Each file's content
 * is first gathered in memory; then missing folders are made, the folder is searched for names
 * already taken, and the copies are placed one by one. The records of folders made and files
 * placed serve to take back just what this call added. Signals that would end the program are held
 * from before the first folder is made until the function returns.
 */
#include "app/init_command.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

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

constexpr const char* program_copy_name = "tessaron";

// One file of the new common path, read in full before anything is written.
struct Copy {
  std::string name;
  std::string bytes;
  // The umask is already taken off, because fchmod sets the mode as given without applying it.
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
  // A signal that came meanwhile is delivered now. Restoring the earlier mask, rather than
  // unblocking the four, keeps blocked what the caller had blocked.
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

mode_t masked(mode_t mode) {
  // The mask can be read only by setting another, so it is put back at once. With a umask of 022,
  // 0666 becomes 0644 and 0777 becomes 0755.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

// An empty result means success; a text is the reason for failure. The content is appended, so
// bytes must come in empty.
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
  // The buffer of open_memstream comes from malloc, so it must go back through free and not
  // delete.
  void operator()(char* buffer) const noexcept { std::free(buffer); }
};

// The folder's missing parts, made from the top down; nothing on failure, with the reason.
std::optional<std::vector<std::filesystem::path>> make_folders(const std::filesystem::path& directory,
                                                               std::string& why) {
  dos::FileSystem& fs = dos::files();
  std::vector<std::filesystem::path> missing;
  // Climbs until a folder exists: for a/b/c with only a there, the list is a/b/c, a/b. A relative
  // path ends when its parent is empty, an absolute one at the root.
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
    // A folder that someone else made in the meantime is accepted but not recorded, so it is not
    // removed later as if it were this call's own.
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
std::vector<std::string> taken_names(const std::string& directory, const std::vector<Copy>& copies,
                                     std::string& why) {
  std::vector<dos::DirectoryEntry> entries;
  dos::Descriptor folder;
  dos::Status listed = dos::open_directory(directory, folder.reset());
  if (listed) listed = dos::files().list(folder.get(), entries);
  // After a failed listing the result is empty as well, so the caller must look at why before
  // taking it to mean that the names are free.
  if (!listed) why = failure(directory, listed);
  std::vector<std::string> taken;
  for (const Copy& copy : copies)
    for (const dos::DirectoryEntry& entry : entries)
      if (entry.name != "." && entry.name != ".." && dos::same_name(entry.name, copy.name)) taken.push_back(entry.name);
  return taken;
}

struct Placed {
  std::string path;
  dos::FileIdentity identity;
};

// Writes the copy whole under a hidden name beside its own, then links it to
// its own name, which fails rather than replace a file that came meanwhile.
std::optional<std::string> place(const Copy& copy, const std::string& directory, Placed& placed) {
  placed.path = directory + "/" + copy.name;
  // The hidden file lies in the same folder, so neither the link nor the rename has to cross file
  // systems. The X's are replaced in temp itself, which the later steps use.
  std::string temp = directory + "/." + copy.name + ".XXXXXX";
  dos::FileSystem& fs = dos::files();
  dos::Descriptor file;
  if (const dos::Status made = fs.create_temporary(temp, O_CLOEXEC, file.reset()); !made)
    return failure(placed.path, made);
  struct stat info {};
  dos::Status written = fs.fchmod(file.get(), copy.mode);
  if (written) written = fs.fstat(file.get(), info);
  if (written) written = dos::write_all(file.get(), copy.bytes);
  // Synced and closed before the link, so the real name appears only for a file written in full,
  // and a late write error still stops it.
  if (written) written = fs.sync(file.get(), false);
  if (written) written = file.close();
  if (!written) {
    fs.remove(temp);
    return failure(placed.path, written);
  }
  // Link and rename both keep the inode, so the identity taken from the hidden file also holds for
  // the final name.
  placed.identity = {info.st_dev, info.st_ino};
  // A name already there is a final answer; only another error leads to the attempt to rename.
  dos::Status linked = fs.link(temp, placed.path);
  if (!linked && !linked.is_exists()) {
    // A file system without hard links may still rename without replacing.
    linked = fs.rename(temp, placed.path, RENAME_NOREPLACE);
  }
  // After a link; a rename took the name away already.
  fs.remove(temp);
  if (linked) return std::nullopt;
  return linked.is_exists() ? placed.path + " is there already" : failure(placed.path, linked);
}

// Only while the name still leads to the file this call made.
void take_back(const Placed& placed) {
  struct stat info {};
  // lstat looks at the name itself, so a symbolic link put there since does not pass for the file
  // it points to.
  if (dos::files().lstat(placed.path, info) && dos::FileIdentity{info.st_dev, info.st_ino} == placed.identity)
    dos::files().remove(placed.path);
}

// Drops a trailing slash: /mnt/lan/ becomes /mnt/lan, while / stays as it is. Otherwise
// make_folders could list the same folder twice.
std::filesystem::path folder_path(const std::string& directory) {
  std::filesystem::path folder(directory);
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace

std::string new_parameter_file() {
  // Overwrites the program's global parameters, since write_parameters takes them from there; a
  // caller must not count on values loaded before.
  test_parameters = TestParameters{};
  test_parameters.io_block_size = 4096;
  test_parameters.variance_sec = 5;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&buffer, &size);
  const bool written = stream != nullptr && write_parameters(stream, 0, 1) == 0;
  // The buffer and its size are dependable only after the stream is flushed or closed, so this
  // comes before their use, also after a failed write.
  if (stream != nullptr) std::fclose(stream);
  const std::unique_ptr<char, FreeBuffer> text(buffer);
  return written ? dos::with_dos_line_ends(std::string_view(text.get(), size)) : std::string();
}

int make_common_path(const std::string& directory, const CommonPathSources& sources) {
  // The parameter file is the program's own; the others are read before anything is written.
  std::vector<Copy> copies = {{parameter_file_default, new_parameter_file(), masked(0666)}};
  if (copies.front().bytes.empty()) {
    tell("the parameter file could not be made: out of memory");
    return 1;
  }
  for (const char* name : program_file_names) copies.push_back({name, {}, masked(0666)});
  copies.push_back({program_copy_name, {}, masked(0777)});
  // Starts at 1 because the parameter file already has its content. The last entry is the program,
  // read from its own path; those between come from the files' folder.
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
    // Deepest first, as a folder that still holds another cannot be removed.
    for (auto back = made_folders->rbegin(); back != made_folders->rend(); ++back) dos::files().remove_directory(*back);
  };
  const std::vector<std::string> taken = taken_names(shown, copies, why);
  if (!why.empty() || !taken.empty()) {
    if (!why.empty()) tell(why);
    for (const std::string& name : taken) tell(shown + "/" + name + " is there already");
    tell("nothing written: a common path is made only in a folder without these files");
    remove_made_folders();
    return 1;
  }

  std::vector<Placed> placed;
  for (const Copy& copy : copies) {
    Placed file;
    if (const std::optional<std::string> failed = place(copy, shown, file)) {
      tell(*failed);
      // The failed copy is not in the list, as place clears up after itself. The files go before
      // the folders, which must be empty to be removed.
      for (const Placed& back : placed) take_back(back);
      remove_made_folders();
      tell("nothing written");
      return 1;
    }
    placed.push_back(file);
  }
  std::printf(
      "tessaron: %s is a common path now, with qxlparms.cfg, README.TXT, about.txt, QX_TS210.PCX and tessaron.\n"
      "Give each station its identity (tessaron --id ID GROUP), then start it there: cd %s && ./tessaron\n",
      shown.c_str(), shown.c_str());
  return 0;
}

int init_common_path(const std::string& directory) {
  const std::optional<std::string> folder = program_file_folder();
  if (!folder) {
    std::string looked;
    // Joins the folders so that two of them read "neither in A nor in B".
    for (const std::string& each : program_file_folders()) looked += (looked.empty() ? "" : " nor in ") + each;
    tell("README.TXT, about.txt and QX_TS210.PCX are neither in " + looked);
    return 1;
  }
  return make_common_path(directory, {*folder, fileserver::executable_path()});
}
