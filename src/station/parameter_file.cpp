#include "station/parameter_file.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/files.h"
#include "platform/dos/search.h"
#include "station/failure_line.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/semaphores.h"
#include "station/version.h"

namespace {

// Place-holders may name each other; reading gives up after this many files.
constexpr int max_files_followed = 16;

// A file that was read whole but is no parameter file of this program.
dos::Status not_as_it_must_be(std::string_view dos_path, std::string reason) {
  return dos::Status::failure(dos::Status::Kind::invalid, {}, std::move(reason)).at(dos_path);
}

bool read_name_line(std::FILE* stream, std::string& field) {
  std::array<char, 256> line{};
  if (std::fgets(line.data(), static_cast<int>(line.size()), stream) == nullptr) return false;
  // Cuts the name to 25 characters. With a name of exactly 25, the newline sits at this index and
  // is overwritten here; with a shorter one, the step below removes it.
  line[name_limit] = '\0';
  const std::size_t length = std::strlen(line.data());
  if (length > 0 && line[length - 1] == '\n') line[length - 1] = '\0';
  field = line.data();
  return true;
}

// One number as the DOS run-time stored it: 16 or 32 bits, wrapping.
template <typename Field>
bool read_number(std::FILE* stream, Field& field) {
  unsigned long value = 0;
  if (std::fscanf(stream, " %lu", &value) != 1) return false;
  // Storing 65537 in a 16-bit field leaves 1; the value is not refused as out of range.
  field = static_cast<Field>(value);
  return true;
}

// One white-space delimited word, as %s reads it. A word longer than limit
// is read to its end and refused; a NUL ends the word, as it ends the C
// string %s fills, so that no name holds one and writes back cut short. A
// word that a NUL leaves empty is refused: written back, it would be no word.
bool read_word(std::FILE* stream, std::size_t limit, std::string& field) {
  // An int, so that EOF stays distinct from every character and isspace gets a value it accepts.
  int c;
  do c = std::getc(stream);
  while (c != EOF && std::isspace(c));
  if (c == EOF) return false;
  std::string word;
  bool too_long = false;
  for (; c != EOF && !std::isspace(c); c = std::getc(stream)) {
    // With a limit of 12, the thirteenth character marks the word as too long, but reading goes on
    // so that the stream is not left in mid-word.
    if (word.size() == limit) {
      too_long = true;
    } else {
      word += static_cast<char>(c);
    }
  }
  if (c != EOF) std::ungetc(c, stream);
  if (too_long) return false;
  if (const std::size_t nul = word.find('\0'); nul != std::string::npos) word.resize(nul);
  if (word.empty()) return false;
  // The field changes only here, so a refused word leaves its old value.
  field = std::move(word);
  return true;
}

}  // namespace

int parse_parameters(std::FILE* stream) {
  TestParameters& p = test_parameters;
  // The chain must follow the file's line order. It stops at the first field that fails, and the
  // fields before it have already been overwritten, so -1 can leave the record part new and part
  // old. The version line at the end is not read.
  const bool complete = read_name_line(stream, p.user_name) && read_name_line(stream, p.lan_name) &&
                        read_number(stream, p.io_file_size_kb) && read_number(stream, p.io_block_size) &&
                        read_number(stream, p.do_writes) && read_number(stream, p.sequential) &&
                        read_number(stream, p.rw_ratio) && read_number(stream, p.nic_block_size) &&
                        read_number(stream, p.test_length_min) && read_number(stream, p.variance_sec) &&
                        read_number(stream, p.blank_interval_min) &&
                        read_word(stream, common_path_limit, p.common_path) &&
                        read_word(stream, file_name_limit, p.raw_data_file) &&
                        read_word(stream, file_name_limit, p.batch_file) &&
                        read_word(stream, file_name_limit, p.stats_file);
  return complete ? 0 : -1;
}

int write_parameters(std::FILE* stream, int new_path, int form) {
  const TestParameters& p = test_parameters;
  int written;
  if (form == 1) {
    // new_path matters only in this form; the place-holder always carries new_common_path.
    const std::string& path = new_path == 1 ? new_common_path : p.common_path;
    written = std::fprintf(stream, "%s\n%s\n%lu\n%lu\n%u\n%u\n%u\n%lu\n%u\n%u\n%u\n%s\n%s\n%s\n%s\n%s\n",
                           p.user_name.c_str(), p.lan_name.c_str(), static_cast<unsigned long>(p.io_file_size_kb),
                           static_cast<unsigned long>(p.io_block_size), unsigned{p.do_writes}, unsigned{p.sequential},
                           unsigned{p.rw_ratio}, static_cast<unsigned long>(p.nic_block_size),
                           unsigned{p.test_length_min}, unsigned{p.variance_sec}, unsigned{p.blank_interval_min},
                           path.c_str(), p.raw_data_file.c_str(), p.batch_file.c_str(), p.stats_file.c_str(),
                           version_line);
  } else {
    written = std::fprintf(stream,
                           "This parameter file\nis a place-holder\n1\n1\n1\n1\n1\n1\n1\n1\n1\n%s\nN/A\nN/A\nN/A\n%s\n",
                           new_common_path.c_str(), version_line);
  }
  // A buffered write reports a full disk only when flushed.
  return written < 0 || std::fflush(stream) != 0 ? -1 : 0;
}

int read_parameter_file() {
  std::string why;
  return read_parameter_file(why);
}

int read_parameter_file(std::string& why) {
  for (int files = 0; files < max_files_followed; ++files) {
    const std::string previous = test_parameters.common_path;
    const std::string path = common_path_join(parameter_file_name);
    dos::FilePtr stream;
    if (const dos::Status opened = dos::open_file(path, "r", stream); !opened) {
      why = failure_line(opened);
      return -1;
    }
    if (parse_parameters(stream.get()) != 0) {
      why = failure_line(std::ferror(stream.get()) ? dos::Status::from_errno(errno).at(path)
                                                   : not_as_it_must_be(path, "not a whole parameter file"));
      return -1;
    }
    if (const dos::Status closed = dos::close_file(stream); !closed) {
      why = failure_line(closed.at(path));
      return -1;
    }
    if (dos::same_name(test_parameters.common_path, previous)) return 0;
  }
  const std::string named = common_path_join(parameter_file_name);
  why = failure_line(not_as_it_must_be(named, "one of place-holders that name each other"));
  return -1;
}
