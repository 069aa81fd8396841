#include "platform/dos/text_stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <sys/types.h>
#include <vector>

#include "platform/dos/file_system.h"

namespace dos {

namespace {

struct Cookie {
  int fd = -1;
  bool text = false;
  Status* fault = nullptr;
  // Text reading only: the bytes read and not yet handed on.
  std::vector<char> raw;
  std::size_t pos = 0;
  std::size_t len = 0;

  // stdio sees errno; the status keeps it.
  void failed(const Status& status) {
    if (fault != nullptr && fault->ok()) *fault = status;
    errno = status.error();
  }
};

ssize_t read_raw(Cookie& c, char* buf, std::size_t size) {
  std::size_t got = 0;
  if (const Status read = files().read(c.fd, std::as_writable_bytes(std::span(buf, size)), got); !read) {
    c.failed(read);
    return -1;
  }
  return static_cast<ssize_t>(got);
}

// Refills the raw buffer, keeping its unread tail (at most one held-back CR).
// False at end of file or on a read error, which also sets error.
bool refill(Cookie& c, bool& error) {
  const std::size_t keep = c.len - c.pos;
  for (std::size_t i = 0; i < keep; ++i) c.raw[i] = c.raw[c.pos + i];
  c.pos = 0;
  c.len = keep;
  const ssize_t n = read_raw(c, c.raw.data() + keep, c.raw.size() - keep);
  if (n < 0) error = true;
  if (n <= 0) return false;
  c.len += static_cast<std::size_t>(n);
  return true;
}

ssize_t text_read(Cookie& c, char* buf, std::size_t size) {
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

ssize_t stream_read(void* cookie, char* buf, std::size_t size) {
  auto& c = *static_cast<Cookie*>(cookie);
  return c.text ? text_read(c, buf, size) : read_raw(c, buf, size);
}

ssize_t stream_write(void* cookie, const char* buf, std::size_t size) {
  auto& c = *static_cast<Cookie*>(cookie);
  const Status written = write_all(c.fd, c.text ? with_dos_line_ends({buf, size}) : std::string_view(buf, size));
  if (!written) {
    c.failed(written);
    return 0;
  }
  return static_cast<ssize_t>(size);
}

// Binary streams only: a text stream's offsets are not the file's.
int stream_seek(void* cookie, off64_t* offset, int whence) {
  auto& c = *static_cast<Cookie*>(cookie);
  off_t at = 0;
  if (const Status sought = files().seek(c.fd, static_cast<off_t>(*offset), whence, at); !sought) {
    errno = sought.error();
    return -1;
  }
  *offset = at;
  return 0;
}

int stream_close(void* cookie) {
  const std::unique_ptr<Cookie> c(static_cast<Cookie*>(cookie));
  const Status closed = files().close(c->fd);
  if (closed) return 0;
  c->failed(closed);
  return EOF;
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

Status write_all(int fd, std::string_view bytes) {
  FileSystem& fs = files();
  while (!bytes.empty()) {
    std::size_t put = 0;
    if (const Status written = fs.write(fd, std::as_bytes(std::span(bytes.data(), bytes.size())), put); !written)
      return written;
    // A write that takes nothing and tells no error: the disk has no room.
    if (put == 0) return Status::from_errno(ENOSPC);
    bytes.remove_prefix(put);
  }
  return {};
}

FilePtr file_stream(int fd, bool reading, bool text, Status* fault) {
  auto cookie = std::make_unique<Cookie>();
  cookie->fd = fd;
  cookie->text = text;
  cookie->fault = fault;
  if (reading && text) cookie->raw.resize(65536);
  cookie_io_functions_t functions{};
  if (reading) {
    functions.read = stream_read;
  } else {
    functions.write = stream_write;
  }
  if (!text) functions.seek = stream_seek;
  functions.close = stream_close;
  std::FILE* stream = fopencookie(cookie.get(), reading ? "r" : "w", functions);
  if (stream == nullptr) {
    files().close(fd);
    return nullptr;
  }
  cookie.release();
  return FilePtr(stream);
}

}  // namespace dos
