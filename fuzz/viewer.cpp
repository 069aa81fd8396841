// The text viewer's file load: any file, any length, read into the viewer's
// text field and every wrapped line looked at.

#include <cstdint>
#include <string_view>

#include "platform/ui/text_field.h"
#include "screen/text_viewer.h"
#include "support/scratch_lan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::fresh_lan();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzing::put("README.TXT", text);
  auto viewer = open_text_viewer("README.TXT", "readme.txt", 0, 1, 80, 23);
  fuzzing::check(viewer != nullptr, "the viewer opens on any file");
  fuzzing::check(viewer_buffer == text.substr(0, viewer_limit), "the viewer holds the file's first bytes");
  for (const auto& component : viewer->components()) {
    if (const auto* field = dynamic_cast<const ui::TextField*>(component.get())) {
      for (int i = 0; i < field->line_count(); ++i) fuzzing::check(field->line(i).size() <= 78, "a line fits the field");
    }
  }
  return 0;
}
