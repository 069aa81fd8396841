#pragma once
// Numbers as the outputs write them, the same in every locale.

#include <string>
#include <string_view>

#include "report/raw_section.h"

namespace report {

// JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool is_json_number(std::string_view text);
// A finite record number as the record holds it when that is a JSON number
// (21845334, 0.00150, 1e5), else in plain fixed notation (05 as 5, .5 as 0.5).
void append_record_number(std::string& out, const RecordNumber& number);
// Any other finite number in plain fixed notation, as short as reads back the
// same: 600000000, 0.0015.
void append_plain_number(std::string& out, double value);
void append_integer(std::string& out, long long value);
// A derived number: fixed notation with three decimals.
void append_fixed3(std::string& out, double value);
std::string fixed3(double value);
// A measure good to about 1 %: three significant digits in plain fixed
// notation, 449.536 as 450, 1998.848 as 2000, 12.345 as 12.3, 0 as 0.
void append_significant3(std::string& out, double value);
std::string significant3(double value);
// A total of the statistics report: "%.0f" as its statistics file writes it
// when the sum is whole, else the shortest text of the float; "inf" or "nan"
// as that file shows a sum that is no finite number.
std::string total_text(float sum);
// Three significant digits with a k, M, G, T or P prefix: "87.4M", "600".
std::string si_value(double value);

}  // namespace report
