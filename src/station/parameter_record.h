#pragma once
// The one program-wide record of test settings, persisted in the parameter file.

#include <cstdint>
#include <string>

inline constexpr std::size_t name_limit = 25;         // user_name, lan_name
inline constexpr std::size_t common_path_limit = 29;  // common_path, new_common_path
inline constexpr std::size_t file_name_limit = 12;    // raw_data_file, batch_file, stats_file

struct TestParameters {
  std::string user_name = "User Name";
  std::string lan_name = "LAN Name";
  uint32_t io_file_size_kb = 512;
  uint32_t io_block_size = 1;
  uint16_t do_writes = 1;
  uint16_t sequential = 1;
  uint16_t rw_ratio = 1;
  uint32_t nic_block_size = 4096;
  uint16_t test_length_min = 1;
  uint16_t variance_sec = 20;
  uint16_t blank_interval_min = 20;
  std::string common_path = ".";
  std::string raw_data_file = "raw.dat";
  std::string batch_file = "batch.dat";
  std::string stats_file = "stat.dat";
};

extern TestParameters test_parameters;

// A common path entered in the options dialog and not yet committed; "?" first means none.
extern std::string new_common_path;
