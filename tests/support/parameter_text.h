#pragma once
// A parameter file's sixteen lines with DOS line ends, as a station writes
// them. A test names only the fields it changes, as text so that it can
// write values no station would:
//   parameter_text({.test_length_min = "0", .common_path = directory()})

#include <string>

struct ParameterLines {
  std::string user_name = "User Name";
  std::string lan_name = "LAN Name";
  std::string io_file_size_kb = "512";
  std::string io_block_size = "1";
  std::string do_writes = "1";
  std::string sequential = "1";
  std::string rw_ratio = "1";
  std::string nic_block_size = "4096";
  std::string test_length_min = "1";
  std::string variance_sec = "20";
  std::string blank_interval_min = "20";
  std::string common_path = ".";
  std::string raw_data_file = "raw.dat";
  std::string batch_file = "batch.dat";
  std::string stats_file = "stat.dat";
  std::string version = "QX Dezo(tm) Tessaron(tm) Version 2.10";
};

std::string parameter_text(const ParameterLines& lines = {});
