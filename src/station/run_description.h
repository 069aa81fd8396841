#pragma once
// What the coordinator's current test is called, for the raw data header.

#include <cstddef>
#include <string>

inline constexpr std::size_t test_comment_limit = 40;

extern std::string test_comment;    // the operator's comment, at most 40 characters
extern std::string test_type_name;  // "NIC Throughput", "I/O Throughput", "CPU Bandwidth   "
