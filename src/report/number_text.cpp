#include "report/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace report {

std::string plain_number(double value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

std::string total_number(float sum) {
  if (!std::isfinite(sum)) return {};
  if (std::trunc(sum) != sum) return plain_number(static_cast<double>(sum));
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.0f", static_cast<double>(sum));
  return text.data();
}

std::string si_value(double value) {
  static constexpr std::array<const char*, 6> prefixes = {"", "k", "M", "G", "T", "P"};
  std::size_t p = 0;
  double scaled = value;
  while (p + 1 < prefixes.size() && std::fabs(scaled) >= 999.5) {
    scaled /= 1000.0;
    ++p;
  }
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.3g%s", scaled, prefixes[p]);
  return text.data();
}

std::string si_quantity(double value, std::string_view unit) { return si_value(value) + " " + std::string(unit); }

}  // namespace report
