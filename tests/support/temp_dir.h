#pragma once
// A fresh host directory for one test, removed with everything in it.

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool has(std::string_view name) const;
  // Every entry, dot-files too, sorted; not the file this process stamps to
  // read the file server's clock.
  std::vector<std::string> entries() const;

 private:
  std::string path_;
};

// Sets (or, given nullptr, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  bool had_value_ = false;
  std::string old_value_;
};

// Maps a drive letter to a directory for the life of the object.
class DriveMapping : public ScopedEnv {
 public:
  DriveMapping(char letter, const std::string& directory)
      : ScopedEnv(std::string("TESSARON_DRIVE_") + letter, directory.c_str()) {}
};

}  // namespace testing_support
