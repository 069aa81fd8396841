// The fields of batch statements, read as a run reads them: test type,
// parameter file, then groups up to one ending in ";", until "!".

#include <cstdint>
#include <cstdio>
#include <string>

#include "coord/batch_fields.h"
#include "support/scratch_lan.h"

namespace {

bool scan(std::FILE* batch, std::size_t width, std::string& word) {
  if (!scan_batch_field(batch, width, word)) return false;
  fuzzing::check(word.size() <= width, "a field is no wider than its width");
  fuzzing::check(word.find_first_of(std::string_view(" \t\n\r\v\f\0", 7)) == std::string::npos,
                 "a field holds no blank and no NUL");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::FILE* batch = ::fmemopen(const_cast<uint8_t*>(data), size, "r");
  if (batch == nullptr) return 0;
  std::string word;
  while (scan(batch, test_type_width, word) && !word.starts_with('!') &&
         scan(batch, parameter_file_width, word) && !names_a_path(word)) {
    bool last = false;
    while (!last && scan(batch, group_width, word)) {
      last = word.ends_with(';');
      if (last) word.pop_back();
      if (names_a_path(word)) break;
    }
    if (!last) break;
  }
  std::fclose(batch);
  return 0;
}
