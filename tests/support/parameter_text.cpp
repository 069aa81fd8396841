/*
 * The list here sets the order of the file's lines, and each value gets its own CR LF, so an empty
 * value still takes up a line.
 */
#include "support/parameter_text.h"

std::string parameter_text(const ParameterLines& p) {
  std::string text;
  for (const std::string* line : {&p.user_name, &p.lan_name, &p.io_file_size_kb, &p.io_block_size, &p.do_writes,
                                  &p.sequential, &p.rw_ratio, &p.nic_block_size, &p.test_length_min, &p.variance_sec,
                                  &p.blank_interval_min, &p.common_path, &p.raw_data_file, &p.batch_file,
                                  &p.stats_file, &p.version})
    text += *line + "\r\n";
  return text;
}
