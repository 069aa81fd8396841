/*
 * Puts the header of a test's section together in memory and appends it to the raw data file in
 * one go. The text stands between two "@@@" lines, which the reader of the file takes as section
 * markers. The offset where it landed and its date make the key under which the runs file later
 * names the same section.
 */
#include <string>

#include "platform/dos/clock.h"
#include "platform/dos/format.h"
#include "results/raw_data.h"
#include "results/raw_data_write.h"
#include "station/parameter_record.h"
#include "station/run_description.h"

std::optional<RawHeaderKey> write_raw_data_header() {
  // Taken once, so that the header and the key carry the same date text.
  const std::string date = dos::local_asctime();
  dos::RecordAppendFile raw(test_parameters.raw_data_file);
  if (!raw) return std::nullopt;
  const TestParameters& p = test_parameters;
  std::string header;
  header += dos::format("%s\n", "@@@");
  header += dos::format("%s", date.c_str());
  // From here each field starts with its line end instead of closing with one. The last field
  // therefore adds its own, or the closing "@@@" would not be a whole line and would not count as
  // a marker.
  header += dos::format("User Name  :\t %s ", p.user_name.c_str());
  header += dos::format("\nLAN Tested :\t %s ", p.lan_name.c_str());
  header += dos::format("\nTest File  :\t %lu kb", static_cast<unsigned long>(p.io_file_size_kb));
  header += dos::format("\nIO Blocks  :\t %lu b", static_cast<unsigned long>(p.io_block_size));
  header += dos::format("\nDo Writes  :\t %s ", p.do_writes != 0 ? "Y" : "N");
  header += dos::format("\nSequential :\t %s ", p.sequential != 0 ? "Y" : "N");
  header += dos::format("\nR/W Ratio  :\t %u ", p.rw_ratio);
  header += dos::format("\nNT Blocks  :\t %lu b", static_cast<unsigned long>(p.nic_block_size));
  header += dos::format("\nTest Length:\t %u minutes", p.test_length_min);
  header += dos::format("\nVariance   :\t %u seconds", p.variance_sec);
  header += dos::format("\nBlank Int. :\t %u minutes", p.blank_interval_min);
  header += dos::format("\nCommon Path:\t %s ", p.common_path.c_str());
  header += dos::format("\nData File  :\t %s ", p.raw_data_file.c_str());
  header += dos::format("\nBatch File :\t %s ", p.batch_file.c_str());
  header += dos::format("\nStats File :\t %s ", p.stats_file.c_str());
  header += dos::format("\nComment    :\t %s ", test_comment.c_str());
  header += dos::format("\nTest Type  :\t %s\n", test_type_name.c_str());
  header += dos::format("%s\n", "@@@");
  // Records appended after a lost header would fall into the previous section.
  RawHeaderKey key;
  append_to_raw_data(raw, header, &key.offset);
  key.date = date.substr(0, date.find('\n'));
  return key;
}
