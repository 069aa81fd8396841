/*
 * Splits a batch file into fields of limited width; the count goes through the same scan, so both
 * cut words alike.
 */
#include "coord/batch_fields.h"

#include "platform/dos/files.h"

namespace {

bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

bool scan_batch_field(std::FILE* batch, std::size_t width, std::string& word) {
  int c;
  do c = std::getc(batch);
  while (is_blank(c));
  if (c == EOF) return false;
  word.clear();
  // With width 3, "NICX" gives "NIC": the X is already read when the size test stops the loop, so
  // it is put back.
  for (; c != EOF && !is_blank(c) && word.size() < width; c = std::getc(batch)) word += static_cast<char>(c);
  if (c != EOF) std::ungetc(c, batch);
  // A NUL ends the word, as it ends the C string the field was read into.
  if (const std::size_t nul = word.find('\0'); nul != std::string::npos) word.resize(nul);
  return true;
}

bool names_a_path(std::string_view word) {
  // Two dots are refused anywhere in the word, so "A..B" fails too.
  return word.find_first_of("\\/:") != std::string_view::npos || word.find("..") != std::string_view::npos;
}

std::optional<int> count_batch_statements(std::string_view dos_path) {
  dos::FilePtr batch;
  if (!dos::open_file(dos_path, "r", batch)) return std::nullopt;
  std::string word;
  for (int statements = 0;; ++statements) {
    if (!scan_batch_field(batch.get(), test_type_width, word)) return std::nullopt;
    if (word.starts_with('!')) return statements;
    if (!scan_batch_field(batch.get(), parameter_file_width, word)) return std::nullopt;
    // "GROUP12;" is one character too wide: it is read as "GROUP12", then ";", which ends the
    // list.
    do {
      if (!scan_batch_field(batch.get(), group_width, word)) return std::nullopt;
    } while (!word.ends_with(';'));
  }
}
