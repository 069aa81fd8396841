/*
 * Makes a common path in two stages, so that a failure leaves the folder as it was found as far as
 * possible. make_common_path first gathers the bytes of every file in memory, then makes the
 * folders, looks for names already taken and places the files one by one. make_folders and place
 * report what they created, and that record is what a later failure undoes. Most helpers return an
 * optional text in which no value means success and a value is the reason for the failure.
 */
#include "app/init_command.h"

#include <fcntl.h>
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
#include <utility>
#include <vector>

#include "app/program_files.h"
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
  // The permissions after the umask; place sets them outright, as fchmod does not apply the umask.
  mode_t mode;
};

void tell(const std::string& line) { std::fprintf(stderr, "tessaron: %s\n", line.c_str()); }

std::string failure(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Owns one file descriptor and closes it on every way out, early returns included.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // What close reported: a network file system may tell of a failed write only then.
  int close() { return ::close(std::exchange(fd_, -1)); }

 private:
  // -1 when nothing is open: after a failed open, or after close(), so the destructor does not
  // close the same number twice.
  int fd_;
};

// A signal that would end the program waits until every file is placed or taken back.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&held, signal);
    ::sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  // Putting the old mask back delivers a signal that arrived meanwhile, so this object has to
  // outlive the placing and the taking back.
  ~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

mode_t masked(mode_t mode) {
  // The umask can be read only by setting it, so it is 0 until the next call puts it back. With a
  // mask of 022, 0666 becomes 0644 and 0777 becomes 0755.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mode & ~mask;
}

// Appends to bytes, so the caller passes an empty string. After a failed read, bytes may hold part
// of the file.
std::optional<std::string> read_whole(const std::string& path, std::string& bytes) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return failure(path, errno);
  std::array<char, 65536> block{};
  for (;;) {
    const ssize_t got = ::read(file.get(), block.data(), block.size());
    // A signal interrupted the read before it got anything; try again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return failure(path, errno);
    if (got == 0) return std::nullopt;
    bytes.append(block.data(), static_cast<std::size_t>(got));
  }
}

// open_memstream allocates with malloc, so its buffer must go back through free and not delete.
struct FreeBuffer {
  void operator()(char* buffer) const noexcept { std::free(buffer); }
};

// The folder's missing parts, made from the top down; nothing on failure, with the reason.
std::optional<std::vector<std::filesystem::path>> make_folders(const std::filesystem::path& directory,
                                                               std::string& why) {
  std::vector<std::filesystem::path> missing;
  // Climbs until a folder exists. For a/b/c with only a there, missing becomes a/b/c, a/b. A
  // relative path ends with an empty parent, which stands for the current directory.
  for (std::filesystem::path at = directory; !at.empty(); at = at.parent_path()) {
    struct stat info {};
    if (::stat(at.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) break;
      why = at.string() + ": not a folder";
      return std::nullopt;
    }
    // Only a missing entry may be made; for another error, such as no permission to look, it gives
    // up before making anything.
    if (errno != ENOENT) {
      why = failure(at, errno);
      return std::nullopt;
    }
    missing.push_back(at);
  }
  std::vector<std::filesystem::path> made;
  // Backwards, because a parent must exist before its child: a/b, then a/b/c.
  for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
    if (::mkdir(at->c_str(), 0777) == 0) {
      made.push_back(*at);
    } else if (errno != EEXIST) {
      // EEXIST does not come here: someone else made the folder since the look above. It is left
      // out of made, so it is not removed later as if it were ours.
      why = failure(*at, errno);
      for (auto back = made.rbegin(); back != made.rend(); ++back) ::rmdir(back->c_str());
      return std::nullopt;
    }
  }
  return made;
}

// The entries a station would take for one of the copies (DOS names ignore
// case), in the order of the copies.
std::vector<std::string> taken_names(const std::string& directory, const std::vector<Copy>& copies,
                                     std::string& why) {
  std::vector<std::string> entries;
  std::error_code error;
  for (auto entry = std::filesystem::directory_iterator(directory, error);
       !error && entry != std::filesystem::directory_iterator(); entry.increment(error))
    entries.push_back(entry->path().filename().string());
  if (error) why = directory + ": " + error.message();
  std::vector<std::string> taken;
  // One copy can match several entries: README.TXT and readme.txt side by side are both reported.
  for (const Copy& copy : copies)
    for (const std::string& name : entries)
      if (dos::same_name(name, copy.name)) taken.push_back(name);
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
  // In the same folder as the final name, because neither a link nor a rename can cross file
  // systems.
  std::string temp = directory + "/." + copy.name + ".XXXXXX";
  Descriptor file(::mkostemp(temp.data(), O_CLOEXEC));
  if (file.get() < 0) return failure(placed.path, errno);
  struct stat info {};
  // mkostemp creates the file for its owner alone, so the mode is set here. The identity is read
  // from the open file and stays true after the link or rename, which keeps the inode. The fsync
  // brings out write errors before the final name appears.
  const bool written = ::fchmod(file.get(), copy.mode) == 0 && ::fstat(file.get(), &info) == 0 &&
                       dos::write_all(file.get(), copy.bytes) && ::fsync(file.get()) == 0;
  const int write_error = errno;
  // close is called only when the writing succeeded; otherwise the destructor closes the file and
  // the earlier errno is the one reported.
  if (!written || file.close() != 0) {
    const int error = written ? errno : write_error;
    ::unlink(temp.c_str());
    return failure(placed.path, error);
  }
  placed.identity = {info.st_dev, info.st_ino};
  int result = ::link(temp.c_str(), placed.path.c_str());
  int error = errno;
  // EEXIST is final, as the name is taken; any other error gets a second try by rename.
  if (result != 0 && error != EEXIST) {
    // A file system without hard links may still rename without replacing.
    result = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, placed.path.c_str(), RENAME_NOREPLACE);
    error = errno;
  }
  // After a link; a rename took the name away already.
  ::unlink(temp.c_str());
  if (result == 0) return std::nullopt;
  return error == EEXIST ? placed.path + " is there already" : failure(placed.path, error);
}

// Only while the name still leads to the file this call made.
void take_back(const Placed& placed) {
  // lstat looks at the name itself, so a symbolic link put there since is not mistaken for the
  // placed file.
  struct stat info {};
  if (::lstat(placed.path.c_str(), &info) == 0 && dos::FileIdentity{info.st_dev, info.st_ino} == placed.identity)
    ::unlink(placed.path.c_str());
}

std::filesystem::path folder_path(const std::string& directory) {
  // Drops trailing slashes: lan/ becomes lan, which make_folders would otherwise see as one more
  // level below lan. The root / has no relative part and stays as it is.
  std::filesystem::path folder(directory);
  while (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

}  // namespace

std::string new_parameter_file() {
  // Overwrites the program-wide record, so values set earlier are lost.
  test_parameters = TestParameters{};
  test_parameters.io_block_size = 4096;
  test_parameters.variance_sec = 5;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = ::open_memstream(&buffer, &size);
  const bool written = stream != nullptr && write_parameters(stream, 0, 1) == 0;
  // buffer and size are up to date only after the stream is flushed or closed, so this comes
  // before they are used.
  if (stream != nullptr) std::fclose(stream);
  const std::unique_ptr<char, FreeBuffer> text(buffer);
  // An empty text means failure; make_common_path tests for it.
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
  // Starts at 1 because entry 0, the parameter file, has its bytes already. The last entry is the
  // program, which has a source path of its own.
  for (std::size_t i = 1; i < copies.size(); ++i) {
    const std::string source = i + 1 == copies.size() ? sources.program : sources.files_folder + "/" + copies[i].name;
    if (const std::optional<std::string> failed = read_whole(source, copies[i].bytes)) {
      tell(*failed);
      return 1;
    }
  }

  const std::filesystem::path folder = folder_path(directory);
  const std::string shown = folder.string();
  // Lives until the function returns, so the clean-up after a failure is covered too.
  const EndingSignalsHeld held;
  std::string why;
  const std::optional<std::vector<std::filesystem::path>> made_folders = make_folders(folder, why);
  if (!made_folders) {
    tell(why);
    return 1;
  }
  // Deepest first. rmdir refuses a folder that is not empty, so one that others have used
  // meanwhile stays.
  const auto remove_made_folders = [&] {
    for (auto back = made_folders->rbegin(); back != made_folders->rend(); ++back) ::rmdir(back->c_str());
  };
  // why was empty until now, so text in it afterwards means the folder could not be listed.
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
      // The file that failed is not in placed; place leaves nothing under its final name when it
      // fails.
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
  // Without a name, a folder counts only when it holds all the program files.
  const std::optional<std::string> folder = program_file_folder();
  if (!folder) {
    std::string looked;
    for (const std::string& each : program_file_folders()) looked += (looked.empty() ? "" : " nor in ") + each;
    tell("README.TXT, about.txt and QX_TS210.PCX are neither in " + looked);
    return 1;
  }
  return make_common_path(directory, {*folder, fileserver::executable_path()});
}
