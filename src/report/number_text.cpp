#include "report/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace report {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Room for the fixed text of any double: 309 digits before the point, 17 after.
using NumberBuffer = std::array<char, 400>;

// A negative precision asks for the shortest text that reads back as the same double.
void append_chars(std::string& out, double value, std::chars_format format, int precision = -1) {
  NumberBuffer text;
  const auto result = precision < 0 ? std::to_chars(text.data(), text.data() + text.size(), value, format)
                                    : std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  out.append(text.data(), result.ptr);
}

}  // namespace

bool is_json_number(std::string_view text) {
  std::size_t i = 0;
  // Moves past a run of digits and tells whether there was at least one.
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    return i > start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  // A leading 0 must stand alone. In 05 the 5 is left over, and the comparison at the end fails.
  if (i < text.size() && text[i] == '0') ++i;
  else if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == text.size();
}

void append_record_number(std::string& out, const RecordNumber& number) {
  if (number.json_text) out += number.text;
  else append_plain_number(out, number.value);
}

void append_plain_number(std::string& out, double value) { append_chars(out, value, std::chars_format::fixed); }

void append_integer(std::string& out, long long value) {
  // The longest value, the lowest long long, takes 20 characters with its sign.
  std::array<char, 24> text;
  out.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value).ptr);
}

void append_fixed3(std::string& out, double value) {
  // A double times 1000 needs at most 63 bits of mantissa, which a long double
  // holds exactly; rounding that to a whole number, half to even, is what
  // printf's "%.3f" does. Larger numbers take the general way.
  const long double scaled = std::fabs(static_cast<long double>(value)) * 1000.0L;
  if (!(scaled < 9.0e18L)) {
    append_chars(out, value, std::chars_format::fixed, 3);
    return;
  }
  // llrint rounds as nearbyint does, in the current mode (to nearest, half to even), without its cost.
  const auto thousandths = static_cast<unsigned long long>(std::llrint(scaled));
  if (std::signbit(value)) out += '-';
  append_integer(out, static_cast<long long>(thousandths / 1000));
  const auto rest = static_cast<unsigned>(thousandths % 1000);
  const char decimals[4] = {'.', static_cast<char>('0' + rest / 100), static_cast<char>('0' + rest / 10 % 10),
                            static_cast<char>('0' + rest % 10)};
  out.append(decimals, 4);
}

std::string fixed3(double value) {
  std::string out;
  append_fixed3(out, value);
  return out;
}

void append_significant3(std::string& out, double value) {
  if (value == 0.0 || !std::isfinite(value)) {
    append_chars(out, value, std::chars_format::fixed, 0);
    return;
  }
  // Rounded to three digits first, so that 9.996 counts its digits as 10.0 does.
  NumberBuffer text;
  const char* end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific, 2).ptr;
  double rounded = 0.0;
  std::from_chars(text.data(), end, rounded, std::chars_format::scientific);
  const char* e = std::find(static_cast<const char*>(text.data()), end, 'e');
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
  append_chars(out, rounded, std::chars_format::fixed, std::max(0, 2 - exponent));
}

std::string significant3(double value) {
  std::string out;
  append_significant3(out, value);
  return out;
}

std::string total_text(float sum) {
  const auto value = static_cast<double>(sum);
  std::string out;
  if (!std::isfinite(sum) || std::trunc(sum) == sum) append_chars(out, value, std::chars_format::fixed, 0);
  else append_chars(out, value, std::chars_format::general);
  return out;
}

std::string si_value(double value) {
  static constexpr std::array<const char*, 6> prefixes = {"", "k", "M", "G", "T", "P"};
  std::size_t p = 0;
  double scaled = value;
  // The limit is 999.5, not 1000, because three digits would round 999.6 up to 1e+03. So 999600
  // goes on to 0.9996 and is written as 1M. The last prefix takes whatever is larger.
  while (p + 1 < prefixes.size() && std::fabs(scaled) >= 999.5) {
    scaled /= 1000.0;
    ++p;
  }
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.3g%s", scaled, prefixes[p]);
  return text.data();
}

}  // namespace report
