/*
 * Gives the fuzz targets a temporary directory that serves as drives C and Q, along with file
 * helpers and the property check. The directory is made on first use and kept for the whole
 * process, while fresh_lan empties it and resets the station records between inputs. Names passed
 * to the helpers are relative to that directory.
 */
#include "support/scratch_lan.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/fileserver/file_server.h"
#include "support/station_records.h"

namespace fuzzing {

namespace {

// Plain bytes, so that the clean-up at exit needs no object that may be destroyed before it.
char removed_at_exit[4096];

std::string make_root() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tessaron-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on pattern holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  fileserver::attach_file_server();
  ::setenv("TESSARON_DRIVE_C", pattern.c_str(), 1);
  ::setenv("TESSARON_DRIVE_Q", pattern.c_str(), 1);
  std::filesystem::current_path(pattern);
  // The directory goes with the process when the fuzzer ends it by exit.
  pattern.copy(removed_at_exit, sizeof removed_at_exit - 1);
  // atexit takes a plain function pointer, so the lambda can't capture the path and reads the
  // static array. The error_code overload keeps a failed removal from throwing during exit.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(removed_at_exit, ignored);
  });
  return pattern;
}

// The static local runs make_root once, on the first call; later calls return the same path.
const std::string& root() {
  static const std::string path = make_root();
  return path;
}

std::filesystem::path entry(std::string_view name) { return std::filesystem::path(root()) / std::string(name); }

}  // namespace

const std::string& fresh_lan() {
  const std::string& path = root();
  for (const auto& e : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(e.path());
  reset_station_records(path);
  return path;
}

// Replaces an existing file. A parent directory in the name must already exist, as the stream
// doesn't create it.
void put(std::string_view name, std::string_view bytes) {
  std::ofstream out(entry(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that can't be opened reads as an empty string.
std::string bytes_of(std::string_view name) {
  std::ifstream in(entry(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool exists(std::string_view name) { return std::filesystem::exists(entry(name)); }

void make_directory(std::string_view name) { std::filesystem::create_directory(entry(name)); }

bool creatable(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
         name.size() < 200;
}

// Parts are views into input, which must outlive them. Empty parts are kept: "a", separator,
// separator, "b" gives "a", "" and "b".
std::vector<std::string_view> split(std::string_view input, std::string_view separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at; (at = input.find(separator)) != std::string_view::npos; input.remove_prefix(at + separator.size()))
    parts.push_back(input.substr(0, at));
  parts.push_back(input);
  return parts;
}

// abort makes the fuzzer report the input as a crash; it also skips the exit handler, so the
// scratch directory remains.
void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", property);
  std::abort();
}

}  // namespace fuzzing
