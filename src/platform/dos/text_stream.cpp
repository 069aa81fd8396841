#include "platform/dos/text_stream.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/types.h>

namespace dos {

namespace {

struct TextCookie {
  int fd = -1;
  std::array<char, 65536> raw{};
  std::size_t pos = 0;
  std::size_t len = 0;
};

ssize_t read_raw(int fd, char* buf, std::size_t size) {
  ssize_t n;
  do n = ::read(fd, buf, size);
  while (n < 0 && errno == EINTR);
  return n;
}

// Refills the raw buffer, keeping its unread tail (at most one held-back CR).
// False at end of file or on a read error, which also sets error.
bool refill(TextCookie& c, bool& error) {
  const std::size_t keep = c.len - c.pos;
  for (std::size_t i = 0; i < keep; ++i) c.raw[i] = c.raw[c.pos + i];
  c.pos = 0;
  c.len = keep;
  const ssize_t n = read_raw(c.fd, c.raw.data() + keep, c.raw.size() - keep);
  if (n < 0) error = true;
  if (n <= 0) return false;
  c.len += static_cast<std::size_t>(n);
  return true;
}

ssize_t text_read(void* cookie, char* buf, std::size_t size) {
  auto& c = *static_cast<TextCookie*>(cookie);
  std::size_t out = 0;
  bool at_end = false;
  bool error = false;
  while (out < size) {
    if (c.pos == c.len && (at_end || !refill(c, error))) break;
    // Whole runs up to the next CR are copied at once: raw data files run to millions of lines.
    const std::size_t avail = std::min(c.len - c.pos, size - out);
    const char* start = c.raw.data() + c.pos;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', avail));
    const std::size_t run = cr == nullptr ? avail : static_cast<std::size_t>(cr - start);
    std::memcpy(buf + out, start, run);
    out += run;
    c.pos += run;
    if (cr == nullptr || out == size) continue;
    if (!at_end && c.pos + 1 == c.len) {
      // A CR that ends the buffer: whether an LF follows is only known after the next read.
      if (!refill(c, error)) at_end = true;
      if (error) break;
      continue;
    }
    ++c.pos;
    if (c.pos < c.len && c.raw[c.pos] == '\n') continue;
    buf[out++] = '\r';
  }
  if (error && out == 0) return -1;
  return static_cast<ssize_t>(out);
}

ssize_t text_write(void* cookie, const char* buf, std::size_t size) {
  const auto& c = *static_cast<TextCookie*>(cookie);
  if (!write_all(c.fd, with_dos_line_ends({buf, size}))) return 0;
  return static_cast<ssize_t>(size);
}

int text_close(void* cookie) {
  const std::unique_ptr<TextCookie> c(static_cast<TextCookie*>(cookie));
  return ::close(c->fd) == 0 ? 0 : EOF;
}

}  // namespace

std::string with_dos_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char ch : text) {
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

FilePtr text_stream(int fd, bool reading) {
  auto cookie = std::make_unique<TextCookie>();
  cookie->fd = fd;
  cookie_io_functions_t functions{};
  if (reading) {
    functions.read = text_read;
  } else {
    functions.write = text_write;
  }
  functions.close = text_close;
  std::FILE* stream = fopencookie(cookie.get(), reading ? "r" : "w", functions);
  if (stream == nullptr) {
    ::close(fd);
    return nullptr;
  }
  cookie.release();
  return FilePtr(stream);
}

}  // namespace dos
