/*
 * Gives a test a private directory and environment variables that go back to their former state
 * afterwards. Both are tied to object lifetime, so cleanup also happens when a test returns early
 * on a failed assertion.
 */
#include "support/temp_dir.h"

#include "platform/fileserver/server_clock.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so pattern then holds
  // the real path.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/tessaron-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(std::string_view name, std::string_view bytes) const {
  const std::filesystem::path target = file(name);
  // Lets a name such as "drive-c/ws.id" be written without making its folder first.
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::has(std::string_view name) const { return std::filesystem::exists(file(name)); }

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  const std::string clock_file = fileserver::clock_file_name();
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    if (entry.path().filename() != clock_file) names.push_back(entry.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ScopedEnv::ScopedEnv(std::string name, const char* value) : name_(std::move(name)) {
  // The old value is copied, as the pointer from getenv may not survive setenv. The flag tells a
  // variable that was empty from one that was unset.
  if (const char* old = std::getenv(name_.c_str())) {
    had_value_ = true;
    old_value_ = old;
  }
  if (value != nullptr) {
    setenv(name_.c_str(), value, 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (had_value_) {
    setenv(name_.c_str(), old_value_.c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace testing_support
