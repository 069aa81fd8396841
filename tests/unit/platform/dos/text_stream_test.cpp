/*
 * Exercises the DOS file layer against a real temporary directory mapped as drive F. Files are put
 * in place or inspected byte for byte through the directory, while the code under test reaches
 * them by DOS path, so each side checks the other. The first tests cover CR LF translation in text
 * and binary streams, the next ones creation, existence, removal and refused opens. The last two
 * follow a replacement file from its hidden state to commit or abandonment, and the permission
 * bits it ends up with.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/dos/files.h"
#include "platform/dos/search.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

using testing_support::DriveMapping;
using testing_support::TempDir;

namespace {

class DosFiles : public testing::Test {
 protected:
  // Declared before the drive mapping, whose initializer needs its path; members are destroyed in
  // reverse, so the mapping goes first.
  TempDir dir;
  DriveMapping f{'F', dir.path()};

  std::string read_all(const char* dos_path, std::size_t stream_buffer = 0) {
    dos::FilePtr in;
    EXPECT_TRUE(dos::open_file(dos_path, "r", in));
    // EXPECT_TRUE does not stop the test, so a failed open must return here before the null stream
    // is used.
    if (!in) return {};
    // setvbuf has to come before the first read of the stream; size 0 skips it and leaves the
    // default buffering.
    if (stream_buffer > 0) std::setvbuf(in.get(), nullptr, _IOFBF, stream_buffer);
    std::string text;
    // The int keeps a 0xFF byte distinct from EOF.
    for (int c; (c = std::fgetc(in.get())) != EOF;) text += static_cast<char>(c);
    EXPECT_TRUE(dos::close_file(in));
    return text;
  }
};

}  // namespace

TEST_F(DosFiles, TextWritesCrLfAndBinaryWritesBytes) {
  dos::FilePtr out;
  ASSERT_TRUE(dos::open_file("F:\\text.dat", "w", out));
  std::fprintf(out.get(), "%s\n%u\n", "one", 2u);
  ASSERT_TRUE(dos::close_file(out));
  // Appends under an upper-case spelling; reading text.dat back with all three lines shows that
  // both names reached one file.
  dos::open_file("F:\\TEXT.DAT", "a", out);
  std::fputs("three\n", out.get());
  ASSERT_TRUE(dos::close_file(out));
  EXPECT_EQ(dir.read("text.dat"), "one\r\n2\r\nthree\r\n");

  dos::open_file("F:\\bin.dat", "wb", out);
  std::fputs("a\nb\r\n", out.get());
  ASSERT_TRUE(dos::close_file(out));
  EXPECT_EQ(dir.read("bin.dat"), "a\nb\r\n");
}

TEST_F(DosFiles, TextReadsDropOnlyTheCrOfCrLf) {
  const struct {
    const char* raw;
    const char* text;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"}, {"a\rb\r\n", "a\rb\n"}, {"\r\r\n", "\r\n"},
      {"a\r", "a\r"},           {"a\nb", "a\nb"},       {"", ""},
  };
  // A CR goes only when an LF follows directly: in "\r\r\n" the first CR precedes another CR and
  // stays, the second is dropped, leaving "\r\n". A CR at the end of the file stays too.
  for (const auto& c : cases) {
    dir.write("in.txt", c.raw);
    EXPECT_EQ(read_all("F:\\in.txt"), c.text) << c.raw;
  }
  dir.write("in.txt", "a\r\nb");
  dos::FilePtr in;
  dos::open_file("F:\\in.txt", "rb", in);
  // Zeroed and larger than the four bytes read, so the string built from it below is terminated.
  char raw[8] = {};
  EXPECT_EQ(std::fread(raw, 1, sizeof raw, in.get()), 4u);
  EXPECT_EQ(std::string(raw), "a\r\nb");
}

TEST_F(DosFiles, CrLfSplitAcrossReadBuffers) {
  // CR LF pairs around the edges of the layer's and the stream's buffers.
  for (std::size_t offset : {4094u, 4095u, 4096u, 8191u, 8192u}) {
    // With offset 4095 the CR is the last byte of the first 4096 and its LF the first byte after
    // them, so the CR cannot be judged without reading on.
    const std::string head(offset, 'x');
    dir.write("in.txt", head + "\r\nnext\r\n\r\r\nend\r");
    for (std::size_t stream_buffer : {0u, 1u, 3u, 4096u}) {
      EXPECT_EQ(read_all("F:\\in.txt", stream_buffer), head + "\nnext\n\r\nend\r")
          << "offset " << offset << " buffer " << stream_buffer;
    }
  }
}

TEST_F(DosFiles, FormattedInputWorksOnTextStreams) {
  dir.write("in.txt", "first line\r\n 12\r\n34 word\r\n");
  dos::FilePtr in;
  dos::open_file("F:\\in.txt", "r", in);
  char line[32];
  ASSERT_NE(std::fgets(line, sizeof line, in.get()), nullptr);
  EXPECT_STREQ(line, "first line\n");
  unsigned a = 0, b = 0;
  char word[8];
  // %u skips the newline between 12 and 34 as white space; %7s leaves room for the terminating
  // null in word.
  EXPECT_EQ(std::fscanf(in.get(), "%u %u %7s", &a, &b, word), 3);
  EXPECT_EQ(a, 12u);
  EXPECT_EQ(b, 34u);
  EXPECT_STREQ(word, "word");
}

TEST_F(DosFiles, CreateNewExistsAndRemove) {
  EXPECT_TRUE(dos::create_new("F:\\lock.sem"));
  EXPECT_EQ(dir.read("lock.sem"), "");
  // Gives the file contents, so that a second creation which truncated it would be noticed.
  dir.write("lock.sem", "kept");
  EXPECT_FALSE(dos::create_new("F:\\LOCK.SEM"));
  EXPECT_EQ(dir.read("lock.sem"), "kept");
  EXPECT_TRUE(dos::file_exists("F:\\Lock.Sem"));
  EXPECT_TRUE(dos::remove_file("F:\\LOCK.sem"));
  EXPECT_FALSE(dos::file_exists("F:\\lock.sem"));
  EXPECT_FALSE(dos::remove_file("F:\\lock.sem"));
  EXPECT_FALSE(dos::create_new("F:\\no-such-dir\\lock.sem"));
}

// Only "no such file" is absent: a FIFO, a directory and a file this user
// may not read are there.
TEST_F(DosFiles, ExistsUnlessThereIsNoSuchFile) {
  ASSERT_EQ(::mkfifo(dir.file("fifo.sem").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.file("dir.sem"));
  dir.write("plain", "");
  EXPECT_TRUE(dos::file_exists("F:\\fifo.sem"));
  EXPECT_TRUE(dos::file_exists("F:\\dir.sem"));
  EXPECT_FALSE(dos::file_exists("F:\\none.sem"));
  EXPECT_FALSE(dos::file_exists("F:\\plain\\x.sem"));  // ENOTDIR
  EXPECT_FALSE(dos::file_exists("F:\\no-dir\\x.sem"));

  dir.write("nttest.sem", "");
  ASSERT_EQ(::chmod(dir.file("nttest.sem").c_str(), 0600), 0);
  // The other user must be able to search the directory: what is tested is a file that cannot be
  // read, not a path that cannot be followed.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  const auto seen = testing_support::as_nobody([] { return dos::file_exists("F:\\nttest.sem"); });
  if (!seen) GTEST_SKIP() << "not root: cannot read as another user";
  EXPECT_TRUE(*seen);
  // An empty optional does not equal false, so this passes only if the call really ran as the
  // other user.
  EXPECT_EQ(testing_support::as_nobody([] { return dos::file_exists("F:\\gone.sem"); }), false);
}

// Reading opens never wait for a FIFO's writer, and take regular files only.
TEST_F(DosFiles, ReadingRefusesWhatIsNotARegularFile) {
  // Nothing ever opens this FIFO for writing, so an open that waited for a writer would hang the
  // test.
  ASSERT_EQ(::mkfifo(dir.file("README.TXT").c_str(), 0644), 0);
  std::filesystem::create_directory(dir.file("about.txt"));
  for (const char* mode : {"r", "rb"}) {
    dos::FilePtr in;
    EXPECT_FALSE(dos::open_file("F:\\README.TXT", mode, in)) << mode;
    EXPECT_FALSE(dos::open_file("F:\\about.txt", mode, in)) << mode;
    EXPECT_FALSE(dos::open_file("/dev/null", mode, in)) << mode;
  }
  dir.write("plain.txt", "text\r\n");
  EXPECT_EQ(read_all("F:\\plain.txt"), "text\n");
}

TEST_F(DosFiles, ReplacementFileIsHiddenUntilCommitted) {
  dir.write("QXLPARMS.CFG", "old\r\n");
  {
    dos::ReplacementFile replacement("F:\\qxlparms.cfg", true);
    ASSERT_TRUE(replacement);
    std::fputs("new\n", replacement.stream());
    // Pushes the bytes out of the stream's buffer, so the checks below show that written data
    // stays hidden, not merely that it is unwritten.
    std::fflush(replacement.stream());
    EXPECT_EQ(dos::find_files("F:\\*.*"), std::vector<std::string>{"QXLPARMS.CFG"});
    EXPECT_EQ(dir.read("QXLPARMS.CFG"), "old\r\n");
    EXPECT_TRUE(replacement.commit());
    EXPECT_FALSE(replacement.commit());
  }
  // The path was given in lower case, yet the existing upper-case name is kept and no second file
  // remains.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"QXLPARMS.CFG"});
  EXPECT_EQ(dir.read("QXLPARMS.CFG"), "new\r\n");

  {
    // Leaves its block without a commit, which must discard the text and leave no extra file
    // behind.
    dos::ReplacementFile dropped("F:\\qxlparms.cfg", false);
    ASSERT_TRUE(dropped);
    std::fputs("lost\n", dropped.stream());
  }
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"QXLPARMS.CFG"});
  EXPECT_EQ(dir.read("QXLPARMS.CFG"), "new\r\n");

  dos::ReplacementFile nowhere("F:\\missing\\x.cfg", true);
  EXPECT_FALSE(nowhere);
}

// The new file takes the permission bits of the regular file it replaces,
// never the set-ID or sticky bits, and never a link's target's mode: a link
// to a set-user-ID program must not make the new file one.
TEST_F(DosFiles, ReplacementFileTakesPlainPermissionBitsOfTheFileItselfOnly) {
  TempDir outside;
  outside.write("program", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(outside.file("program").c_str(), 04755), 0);
  // A fixed mask makes the default mode predictable: 0666 without 022 is 0644, expected where the
  // old file's bits are not taken over.
  const mode_t mask = ::umask(022);
  const struct {
    const char* what;
    mode_t old_mode;  // 0: a link to the program instead
    mode_t new_mode;
    bool other_user = false;
  } cases[] = {
      {"a plain file", 0640, 0640},
      {"a set-user-ID file", 04755, 0755},
      {"a set-group-ID, sticky file", 03770, 0770},
      {"a link to a set-user-ID program", 0, 0644},
      {"another user's file open to everyone", 0666, 0644, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.other_user && !testing_support::can_act_as_nobody()) continue;  // needs root
    // Removes a link itself, not its target, so the program outside survives from row to row.
    std::filesystem::remove(dir.file("capture"));
    if (c.old_mode == 0) {
      std::filesystem::create_symlink(outside.file("program"), dir.file("capture"));
    } else {
      if (c.other_user) {
        ASSERT_TRUE(testing_support::file_as_nobody(dir.file("capture"), "old\r\n"));
      } else {
        dir.write("capture", "old\r\n");
      }
      // Set after the contents are written, since the umask limits the mode at creation and a
      // write may clear set-ID bits.
      ASSERT_EQ(::chmod(dir.file("capture").c_str(), c.old_mode), 0);
    }
    dos::ReplacementFile replacement("F:\\capture", false);
    ASSERT_TRUE(replacement);
    EXPECT_TRUE(replacement.commit());
    struct stat info {};
    // lstat does not follow links, so a regular file here proves that the link itself was
    // replaced.
    ASSERT_EQ(::lstat(dir.file("capture").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, c.new_mode);
  }
  ::umask(mask);
  // Neither the mode nor the contents of the link's target may have changed through the
  // replacement.
  struct stat program {};
  ASSERT_EQ(::stat(outside.file("program").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & 07777, 04755u);
  EXPECT_EQ(outside.read("program"), "#!/bin/sh\n");
  SKIP_IF_OTHER_USER_ROWS_LEFT_OUT();
}
