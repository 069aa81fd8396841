// The terminal key decoder over any run of raw input: every 8 bytes are one
// input (kind, code, column, row, buttons).

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/terminal/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::vector<ui::RawInput> input;
  for (std::size_t at = 0; at + 8 <= size; at += 8) {
    const uint8_t* b = data + at;
    int32_t code = 0;
    std::memcpy(&code, b + 1, 3);
    if (b[1] & 0x80) code -= 1 << 24;
    input.push_back({static_cast<ui::RawInput::Kind>(b[0] % 3), code, static_cast<int8_t>(b[4]),
                     static_cast<int8_t>(b[5]), uint64_t{b[6]} << (b[7] % 40)});
  }
  ui::decode_terminal_input(input);
  return 0;
}
