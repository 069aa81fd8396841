// The file seam's fault rules, and the real kernel failing as they say it
// does: a full tmpfs and a FUSE file whose reads fail part-way.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/file_system.h"
#include "platform/dos/files.h"
#include "platform/dos/text_stream.h"
#include "support/faulty_files.h"
#include "support/read_error_fs.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

using testing_support::FaultyFiles;
using testing_support::TempDir;

namespace {

// What one call gave: its errno (0 when it went well) and its count.
struct Call {
  int error;
  std::size_t count;
  bool operator==(const Call&) const = default;
};

// GoogleTest prints the two sides of a failed comparison through this operator.
std::ostream& operator<<(std::ostream& out, const Call& call) {
  return out << "{errno " << call.error << ", " << call.count << " bytes}";
}

// Owns one descriptor and works through dos::files() instead of calling the system directly, which
// is what lets the fault rules act on it.
class Descriptor {
 public:
  Descriptor(const std::string& path, int flags) { dos::files().open(path, flags | O_CLOEXEC, 0600, fd_); }
  ~Descriptor() {
    if (fd_ >= 0) dos::files().close(fd_);
  }
  // Makes a single call with no retry, so a short read shows up as its count. With one byte left
  // before the fault, a read of 4 gives {0, 1}.
  Call read(std::size_t size) {
    std::vector<std::byte> buffer(size);
    std::size_t got = 0;
    const dos::Status read = dos::files().read(fd_, buffer, got);
    return {read.error(), got};
  }
  // Like read, one call without a loop: a write of 4 with room for 2 gives {0, 2}, and only the
  // next write meets the error.
  Call write(std::size_t size) {
    const std::vector<std::byte> bytes(size, std::byte{'w'});
    std::size_t put = 0;
    const dos::Status written = dos::files().write(fd_, bytes, put);
    return {written.error(), put};
  }

 private:
  int fd_ = -1;
};

// Everything read through a DOS stream, and whether the stream met an error.
struct StreamRead {
  std::string text;
  bool failed;
  int error;
  bool operator==(const StreamRead&) const = default;
};

// Prints the length and not the text, which can run to thousands of bytes.
std::ostream& operator<<(std::ostream& out, const StreamRead& read) {
  return out << "{" << read.text.size() << " bytes, failed " << read.failed << ", errno " << read.error << "}";
}

// Reads to the end or to the first error. A failed open gives failed with errno 0, which keeps it
// distinct from a read that failed with EIO.
StreamRead read_as_stream(const std::string& path) {
  dos::FilePtr file;
  if (!dos::open_file(path, "rb", file)) return {{}, true, 0};
  StreamRead read{{}, false, 0};
  char chunk[1000];
  // Cleared first because a read that ends normally does not reset errno, and an older value would
  // be reported as this read's error.
  errno = 0;
  while (const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get())) read.text.append(chunk, got);
  // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
  read.failed = std::ferror(file.get()) != 0;
  read.error = errno;
  return read;
}

}  // namespace

// Each rule on a sequence of calls; a file of another name passes untouched.
TEST(FaultyFiles, ReadAndWriteRulesFailWhereTheySay) {
  // The braces of each vector evaluate their calls from left to right, so the expected results
  // follow call order. other_write defaults to a full write of 4 bytes, since a rule for "data"
  // must not touch "other"; the "*" rule covers both files and overrides it. "DATA" shows that
  // patterns ignore letter case.
  const struct {
    const char* what;
    std::function<void(FaultyFiles&)> rule;
    std::function<std::vector<Call>(Descriptor&)> calls;
    std::vector<Call> expected;
    Call other_write = {0, 4};
  } cases[] = {
      {"its third read fails with EIO", [](FaultyFiles& f) { f.fail_reads_from("data", 3); },
       [](Descriptor& d) { return std::vector{d.read(1), d.read(1), d.read(1), d.read(1)}; },
       {{0, 1}, {0, 1}, {EIO, 0}, {EIO, 0}}},
      {"reads give 5 bytes, then EIO", [](FaultyFiles& f) { f.fail_reads_after("DATA", 5); },
       [](Descriptor& d) { return std::vector{d.read(4), d.read(4), d.read(4)}; }, {{0, 4}, {0, 1}, {EIO, 0}}},
      {"writes take 6 bytes, then ENOSPC", [](FaultyFiles& f) { f.fill_after("d*", 6); },
       [](Descriptor& d) { return std::vector{d.write(4), d.write(4), d.write(4)}; }, {{0, 4}, {0, 2}, {ENOSPC, 0}}},
      {"a full disk takes nothing", [](FaultyFiles& f) { f.fill_after("*", 0); },
       [](Descriptor& d) { return std::vector{d.write(1)}; }, {{ENOSPC, 0}}, {ENOSPC, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("data", "0123456789");
    dir.write("other", "0123456789");
    // New rules and new files for each case, so no count of reads or bytes carries over from the
    // one before.
    FaultyFiles faults;
    c.rule(faults);
    // With O_APPEND the reads still start at the first byte while the writes go to the end, so one
    // descriptor serves both kinds of rule.
    Descriptor data(dir.file("data"), O_RDWR | O_APPEND);
    EXPECT_EQ(c.calls(data), c.expected);
    Descriptor other(dir.file("other"), O_RDWR | O_APPEND);
    // Reading succeeds even under the "*" rule, because a full disk stops writes only.
    EXPECT_EQ(other.read(10), (Call{0, 10}));
    EXPECT_EQ(other.write(4), c.other_write);
  }
}

TEST(FaultyFiles, CreatesOfAPatternFailAndAnotherProcessCanWinTheRace) {
  TempDir dir;
  FaultyFiles faults;
  // The second pattern is meant for the temporary that ReplacementFile creates: a dot, the
  // target's name and a suffix. The target's own name does not match it.
  faults.fail_creates("*.sem", EACCES).fail_creates(".qxlparms.cfg.*", EACCES).lose_create_race("lock.dat");
  const dos::Status refused = dos::create_new(dir.file("nttest.sem"));
  EXPECT_EQ(refused.kind(), dos::Status::Kind::io_error);
  EXPECT_EQ(refused.error(), EACCES);
  EXPECT_FALSE(dir.has("nttest.sem"));
  dos::ReplacementFile temporary(dir.file("qxlparms.cfg"), true);
  EXPECT_EQ(temporary.status().error(), EACCES) << "a temporary is a create too";

  // A lost race is reported as "exists" and not as an I/O error, so a caller can tell another
  // holder from a failure.
  EXPECT_TRUE(dos::create_new(dir.file("lock.dat")).is_exists());
  EXPECT_TRUE(dir.has("lock.dat")) << "the other process's file is there";
  EXPECT_TRUE(dos::create_new(dir.file("other.dat")));
}

// Between the old file going and the new one coming, the name holds nothing.
TEST(FaultyFiles, ARenameThatIsNotAtomicLeavesTheNameEmptyMeanwhile) {
  TempDir dir;
  dir.write("qxlparms.cfg", "old");
  // Starts as true so that the test fails if the callback never runs.
  bool seen_meanwhile = true;
  FaultyFiles faults;
  // The callback runs inside commit(), between the two halves of the rename, so the variables it
  // captures by reference must still be alive then.
  faults.rename_not_atomic("QXLPARMS.CFG", [&] { seen_meanwhile = dos::file_exists(dir.file("qxlparms.cfg")); });
  dos::ReplacementFile replacement(dir.file("qxlparms.cfg"), false);
  std::fputs("new", replacement.stream());
  EXPECT_TRUE(replacement.commit());
  EXPECT_FALSE(seen_meanwhile);
  EXPECT_EQ(dir.read("qxlparms.cfg"), "new");
}

// A tmpfs out of room and the fill rule, on the same appends: what each
// write took and what the file holds after.
TEST(FaultyFilesAgreeWithTheKernel, AFullTmpfsTakesWhatTheFillRuleSays) {
  constexpr std::size_t room = 100;
  // Three writes of 60 bytes, then the file's size in the count of a fourth entry. If the size
  // cannot be read, file_size returns the largest value, which cannot match the expected one.
  const auto appends = [](const std::string& path) {
    Descriptor file(path, O_WRONLY | O_APPEND);
    std::vector<Call> calls{file.write(60), file.write(60), file.write(60)};
    std::error_code ignored;
    calls.push_back({0, static_cast<std::size_t>(std::filesystem::file_size(path, ignored))});
    return calls;
  };
  // Both runs start from the same content, because the final size is part of what is compared.
  const std::string earlier(testing_support::SmallDisk::leaving_room(room), 'e');

  TempDir real_dir;
  std::vector<Call> real;
  {
    // The disk must be in place before raw.dat is written, or the file would land in the ordinary
    // directory beneath it.
    testing_support::SmallDisk disk(real_dir.path());
    SKIP_UNLESS_MOUNTED(disk);
    real_dir.write("raw.dat", earlier);
    disk.fill();
    real = appends(real_dir.file("raw.dat"));
  }
  TempDir ruled_dir;
  ruled_dir.write("raw.dat", earlier);
  // Created only after the real run, so that run meets the kernel alone.
  FaultyFiles faults;
  faults.fill_after("raw.dat", room);
  EXPECT_EQ(appends(ruled_dir.file("raw.dat")), real);
  // Equal results could still both be wrong, so the values are pinned too: 60 of the 100 bytes go
  // first, then the remaining 40, then ENOSPC.
  EXPECT_EQ(real, (std::vector<Call>{{0, 60}, {0, 40}, {ENOSPC, 0}, {0, earlier.size() + room}}));
}

// A file server's read error part-way through a file, as FUSE serves it,
// and the rule, met through a DOS stream as the program reads.
TEST(FaultyFilesAgreeWithTheKernel, AFuseReadErrorIsWhatTheReadRuleGives) {
  // Not a multiple of the 1000-byte chunk, so the error comes in the middle of the third one.
  const std::string readable(2500, 'r');
  TempDir real_dir;
  // The failing file is mounted over this path, and a mount needs something there to cover.
  real_dir.write("raw.dat", "");
  StreamRead real;
  {
    testing_support::ReadErrorFile failing(readable, real_dir.file("raw.dat"));
    SKIP_UNLESS_READ_ERROR_MOUNTED(failing);
    real = read_as_stream(real_dir.file("raw.dat"));
  }
  TempDir ruled_dir;
  // The extra 4096 bytes make sure that the rule stops the read, and not the end of the file.
  ruled_dir.write("raw.dat", readable + std::string(4096, 'x'));
  FaultyFiles faults;
  faults.fail_reads_after("raw.dat", readable.size());
  EXPECT_EQ(read_as_stream(ruled_dir.file("raw.dat")), real);
  // The 500 bytes read just before the error must be kept along with the two full chunks.
  EXPECT_EQ(real, (StreamRead{readable, true, EIO}));
}
