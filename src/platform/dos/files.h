#pragma once
// Files as the DOS run-time gave them: text mode with CR LF line ends,
// create-if-absent, existence by opening, and whole-file replacement.

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/search.h"

namespace dos {

struct FileCloser {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// fopen modes "r", "w", "a" (text: "\n" is written as CR LF, a CR before LF
// is dropped on reading) and the same with "b" (binary, unchanged). Empty on
// failure or an unmapped drive. Reading opens never block and refuse
// anything that is not a regular file.
FilePtr open_file(std::string_view dos_path, const char* mode);

// The same for an entry a search listed, by the name it was listed under.
FilePtr open_found(const FoundFile& file, const char* mode);

// Closes the stream and reports what fclose reported: 0, or EOF on failure.
int close_file(FilePtr& file);

// One indivisible create-if-absent (O_CREAT | O_EXCL). False on any failure,
// which callers treat as "the file exists".
bool create_new(std::string_view dos_path);

// Whether the file is there, found by opening it: opening asks the file
// server, a stat could be answered from a stale attribute cache. Only "no
// such file" makes it absent; a file that cannot be opened (another user's,
// say) is there.
bool file_exists(std::string_view dos_path);

// Deletes a file; false when it did not exist or could not be deleted.
bool remove_file(std::string_view dos_path);
bool remove_found(const FoundFile& file);

// A whole-file rewrite that readers on other stations see as the old file or
// the new one, never half of one: written under a hidden temporary name in
// the same directory, renamed over the target by commit(). Dropped without a
// commit, the temporary file is removed.
class ReplacementFile {
 public:
  ReplacementFile(std::string_view dos_path, bool text);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  std::FILE* stream() const { return stream_.get(); }
  explicit operator bool() const { return stream_ != nullptr; }
  // Flushes, closes and renames; 0 on success, -1 otherwise, with the
  // temporary file removed.
  int commit();

 private:
  FilePtr stream_;
  std::string temp_path_;
  std::string target_path_;
};

}  // namespace dos
