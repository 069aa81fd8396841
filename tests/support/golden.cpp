/*
 * Turns a screen into plain text and compares it line by line with a stored file, or writes that
 * file when the environment asks for a recording. Both sides pass through the same splitting into
 * lines, so the report can name each line that differs.
 */
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace testing_support {
namespace {

std::string path_of(std::string_view name) { return std::string(TESSARON_GOLDEN_DIR) + "/" + std::string(name) + ".screen"; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

std::string golden_form(const ui::MemoryDisplay& display) {
  // Indexed by a colour's number, which must therefore lie in 0 to 15 to give one digit.
  static constexpr char hex[] = "0123456789abcdef";
  std::string text = "text\n", colour = "colour\n", underline = "underline\n";
  for (int row = 0; row < display.rows(); ++row) {
    text += display.text(row) + "\n";
    for (int column = 0; column < display.columns(); ++column) {
      const ui::Cell& cell = display.cell({column, row});
      colour += hex[static_cast<int>(cell.colour.foreground)];
      colour += hex[static_cast<int>(cell.colour.background)];
      underline += cell.underline ? '_' : '.';
    }
    colour += "\n";
    underline += "\n";
  }
  return text + colour + underline;
}

std::string golden_difference(const ui::MemoryDisplay& display, std::string_view name) {
  const std::string now = golden_form(display);
  const char* record = std::getenv("TESSARON_RECORD_GOLDEN");
  // Only the exact value 1 records; any other value, or none, compares.
  if (record != nullptr && std::string_view(record) == "1") {
    std::ofstream(path_of(name), std::ios::binary) << now;
    return {};
  }
  std::ifstream in(path_of(name), std::ios::binary);
  if (!in) return "no stored screen " + path_of(name);
  std::ostringstream stored;
  stored << in.rdbuf();
  const std::vector<std::string> expected = lines_of(stored.str()), actual = lines_of(now);
  std::string difference;
  for (std::size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "", got = i < actual.size() ? actual[i] : "";
    if (want != got) difference += "line " + std::to_string(i + 1) + "\n  stored: " + want + "\n  now:    " + got + "\n";
  }
  return difference;
}

}  // namespace testing_support
