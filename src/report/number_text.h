#pragma once
// Numbers as the outputs write them, the same in every locale.

#include <string>
#include <string_view>

namespace report {

// The shortest text that reads back as the same double, JSON's number form.
std::string plain_number(double value);
// A total of the statistics report: "%.0f" as its statistics file writes it
// when the sum is whole, else the shortest text of the float. Empty when the
// sum is no finite number.
std::string total_number(float sum);
// Three significant digits with a k, M, G, T or P prefix: "87.4M", "600".
std::string si_value(double value);
// The same with its unit: "87.4M bits/s".
std::string si_quantity(double value, std::string_view unit);

}  // namespace report
