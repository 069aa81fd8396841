#pragma once
// Where a decoder takes its bytes from, one at a time: a file or memory
// (tests and fuzzing feed memory).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

namespace gfx {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Nothing at the end of the bytes.
  virtual std::optional<uint8_t> next() = 0;
};

// Fills `bytes` as far as the source goes; returns how many it filled.
std::size_t read_bytes(ByteSource& source, std::span<uint8_t> bytes);

class SpanByteSource final : public ByteSource {
 public:
  explicit SpanByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  std::optional<uint8_t> next() override;

 private:
  std::span<const uint8_t> bytes_;
  std::size_t position_ = 0;
};

// Reads through the stream's own buffer; the stream stays the caller's.
class StreamByteSource final : public ByteSource {
 public:
  explicit StreamByteSource(std::FILE* stream) : stream_(stream) {}
  std::optional<uint8_t> next() override;

 private:
  std::FILE* stream_;
};

}  // namespace gfx
