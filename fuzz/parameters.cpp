// parse_parameters over one file's bytes, with a write-and-read-back of what
// it accepted, and read_parameter_file over a chain of place-holders: the
// input holds up to eight parameter files, cut at "\n--\n", the first in
// q:\p0 and the k-th in q:\p<k>.

#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>

#include "station/parameter_file.h"
#include "station/parameter_record.h"
#include "platform/dos/files.h"
#include "support/scratch_lan.h"

namespace {

// Ties references instead of copying, so both records must outlive the comparison. A field left
// out here is not compared by the round trip.
auto fields(const TestParameters& p) {
  return std::tie(p.user_name, p.lan_name, p.io_file_size_kb, p.io_block_size, p.do_writes, p.sequential, p.rw_ratio,
                  p.nic_block_size, p.test_length_min, p.variance_sec, p.blank_interval_min, p.common_path,
                  p.raw_data_file, p.batch_file, p.stats_file);
}

// Parses the bytes, writes the accepted record to memory, parses that text again and compares the
// two records. Refused input ends the check early, as refusal is a valid outcome.
void read_back(std::string_view file) {
  std::FILE* in = ::fmemopen(const_cast<char*>(file.data()), file.size(), "r");
  if (in == nullptr) return;
  const int parsed = parse_parameters(in);
  std::fclose(in);
  if (parsed != 0) return;
  fuzzing::check(test_parameters.user_name.size() <= name_limit && test_parameters.lan_name.size() <= name_limit &&
                     test_parameters.common_path.size() <= common_path_limit &&
                     test_parameters.raw_data_file.size() <= file_name_limit,
                 "accepted fields fit their limits");
  // A copy is needed because parse_parameters fills the global record, which the second parse
  // overwrites.
  const TestParameters accepted = test_parameters;
  char* written = nullptr;
  std::size_t written_size = 0;
  std::FILE* out = ::open_memstream(&written, &written_size);
  fuzzing::check(write_parameters(out, 0, 1) == 0, "an accepted file is written again");
  // The buffer pointer and size of open_memstream are dependable only after a flush or close, so
  // this comes before written is used.
  std::fclose(out);
  // Clearing the record keeps values of the first parse from hiding a field the second one fails
  // to set.
  test_parameters = TestParameters{};
  std::FILE* again = ::fmemopen(written, written_size, "r");
  fuzzing::check(parse_parameters(again) == 0, "a written file is read again");
  std::fclose(again);
  std::free(written);
  fuzzing::check(fields(test_parameters) == fields(accepted), "a written file reads back as it was");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto files = fuzzing::split(input, "\n--\n");
  // Returning -1 tells libFuzzer to keep the input out of its corpus. There is no lower check,
  // since split gives at least one part even for empty input.
  if (files.size() > 8) return -1;

  fuzzing::fresh_lan();
  read_back(files[0]);

  fuzzing::fresh_lan();
  // Three parts become p0, p1 and p2, so a file can refer to another by its directory on drive Q,
  // or back to itself.
  for (std::size_t k = 0; k < files.size(); ++k) {
    const std::string dir = "p" + std::to_string(k);
    fuzzing::make_directory(dir);
    fuzzing::put(dir + "/QXLPARMS.CFG", files[k]);
  }
  test_parameters.common_path = "q:\\p0";
  // A failed read is acceptable for arbitrary files; the limit is checked only on success.
  if (read_parameter_file() == 0)
    fuzzing::check(test_parameters.common_path.size() <= common_path_limit, "the common path read fits its limit");
  return 0;
}
