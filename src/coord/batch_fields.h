#pragma once
// The fields of a batch file's statements as the run reads them.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// Scan widths of the three fields of a statement.
inline constexpr std::size_t test_type_width = 3;
inline constexpr std::size_t parameter_file_width = 12;
inline constexpr std::size_t group_width = 7;

// One field as the scan format " %<width>s" reads it: white space skipped,
// then at most width non-blank characters; the rest of a longer word is
// left for the next field. False at the end of the file.
bool scan_batch_field(std::FILE* batch, std::size_t width, std::string& word);

// A batch file is outside input: its words become names in the common path
// and may not reach outside it.
bool names_a_path(std::string_view word);

// The statements before the "!" of the batch file at this name, read as a
// run reads them without running any; empty when the file cannot be opened
// or ends before its "!".
std::optional<int> count_batch_statements(std::string_view dos_path);
