#include <cstdio>
#include <string>

#include "coord/test_run_state.h"
#include "params/test_parameters.h"
#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "results/raw_data.h"

void write_raw_data_header() {
  const std::string date = dos::local_asctime();
  dos::FilePtr raw = dos::open_file(test_parameters.raw_data_file, "a");
  if (!raw) return;
  const TestParameters& p = test_parameters;
  std::FILE* out = raw.get();
  std::fprintf(out, "%s\n", "@@@");
  std::fprintf(out, "%s", date.c_str());
  std::fprintf(out, "User Name  :\t %s ", p.user_name.c_str());
  std::fprintf(out, "\nLAN Tested :\t %s ", p.lan_name.c_str());
  std::fprintf(out, "\nTest File  :\t %lu kb", static_cast<unsigned long>(p.io_file_size_kb));
  std::fprintf(out, "\nIO Blocks  :\t %lu b", static_cast<unsigned long>(p.io_block_size));
  std::fprintf(out, "\nDo Writes  :\t %s ", p.do_writes != 0 ? "Y" : "N");
  std::fprintf(out, "\nSequential :\t %s ", p.sequential != 0 ? "Y" : "N");
  std::fprintf(out, "\nR/W Ratio  :\t %u ", p.rw_ratio);
  std::fprintf(out, "\nNT Blocks  :\t %lu b", static_cast<unsigned long>(p.nic_block_size));
  std::fprintf(out, "\nTest Length:\t %u minutes", p.test_length_min);
  std::fprintf(out, "\nVariance   :\t %u seconds", p.variance_sec);
  std::fprintf(out, "\nBlank Int. :\t %u minutes", p.blank_interval_min);
  std::fprintf(out, "\nCommon Path:\t %s ", p.common_path.c_str());
  std::fprintf(out, "\nData File  :\t %s ", p.raw_data_file.c_str());
  std::fprintf(out, "\nBatch File :\t %s ", p.batch_file.c_str());
  std::fprintf(out, "\nStats File :\t %s ", p.stats_file.c_str());
  std::fprintf(out, "\nComment    :\t %s ", test_comment.c_str());
  std::fprintf(out, "\nTest Type  :\t %s\n", test_type_name.c_str());
  std::fprintf(out, "%s\n", "@@@");
  dos::close_file(raw);
}
