// The DOS wildcard matcher, the path resolver and the directory search. The
// input is a pattern, a NUL, a name, a NUL and a path on drive Q, whose
// directory holds a few names in mixed case.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos/drives.h"
#include "platform/dos/search.h"
#include "support/scratch_lan.h"

namespace {

std::string upper(std::string_view text) {
  std::string up(text);
  std::transform(up.begin(), up.end(), up.begin(), [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
  return up;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const auto parts = fuzzing::split(std::string_view(reinterpret_cast<const char*>(data), size), std::string_view("\0", 1));
  if (parts.size() != 3) return -1;
  const std::string_view pattern = parts[0];
  const std::string_view name = parts[1];
  const std::string path = "q:" + std::string(parts[2]);

  const bool matched = dos::wildcard_match(pattern, name);
  fuzzing::check(dos::wildcard_match(upper(pattern), name) == matched, "matching ignores letter case");
  fuzzing::check(dos::wildcard_match("*.*", name), "*.* matches every name");
  if (pattern.find_first_of("*?") == std::string_view::npos)
    fuzzing::check(dos::wildcard_match(pattern, pattern), "a pattern without wildcards matches itself");

  const std::string& root = fuzzing::fresh_lan();
  fuzzing::make_directory("Sub");
  fuzzing::put("Sub/File.TXT", "x");
  fuzzing::put("ABC.def", "y");
  fuzzing::put("yxzvq001.x$x", "z");
  const auto host = dos::host_path(path);
  if (host && path.find("..") == std::string::npos)
    fuzzing::check(host->starts_with(root), "a path on a drive stays under the drive's directory");
  // A search stamps the directory it reads with a clock file: never one
  // outside the scratch folder that ".." can reach.
  if (host && std::filesystem::path(*host).lexically_normal().string().starts_with(root)) {
    for (const dos::FoundFile& found : dos::find_entries(path))
      fuzzing::check(found.host_path.starts_with(root), "a search finds entries in its directory only");
  }
  for (const dos::FoundFile& found : dos::find_entries("q:\\" + std::string(pattern)))
    fuzzing::check(dos::wildcard_match(std::string_view(pattern).substr(pattern.find_last_of("\\/") + 1), found.name),
                   "a search lists only names its pattern matches");
  return 0;
}
