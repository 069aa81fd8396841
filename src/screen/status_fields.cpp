/*
 * Builds the four status windows and passes new texts to them. The setters go through show, which
 * changes the field, redraws and then offers the text to the station log; the first texts, given
 * while building, do not take that path.
 */
#include "screen/status_fields.h"

#include <cstdio>

#include "screen/line_window.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "station/station_identity.h"

ui::Handle<ui::StringField> id_field;
ui::Handle<ui::StringField> mode_field;
ui::Handle<ui::StringField> test_field;
ui::Handle<ui::StringField> state_field;

namespace {

ui::StringField& add_status_window(int column, int width, std::size_t kept, std::string_view text) {
  LineWindow line = build_line_window(column, 19, width, kept, text);
  window_manager->add(std::move(line.window));
  // The field belongs to the window, so the reference stays good after the window manager takes
  // the window over.
  return line.field;
}

void show(const ui::Handle<ui::StringField>& field, std::string_view text, const char* name) {
  if (!field) return;
  field->set_text(text);
  window_manager->refresh();
  // Read back from the field, so the log tells the text as the field kept it, cut to its length.
  tell_field(name, field->text());
}

}  // namespace

void set_test_field(std::string_view text) { show(test_field, text.substr(0, 20), "test"); }
void set_state_field(std::string_view text) { show(state_field, text.substr(0, 16), "state"); }
void set_mode_field(std::string_view text) { show(mode_field, text, "mode"); }

void build_status_line() {
  char id[64];
  // A 3-character ID and a 7-character group make 4 + 3 + 8 + 7 = 22 characters, within the 23
  // kept. The widths are minimums: shorter values are padded on the left, longer ones are not cut
  // by them.
  std::snprintf(id, sizeof id, "ID: %3s GROUP: %7s", station_identity.station_id.c_str(),
                station_identity.group_id.c_str());
  id_field = add_status_window(1, 23, 23, id);
  mode_field = add_status_window(24, 14, 13, "Test Station");
  test_field = add_status_window(39, 22, 21, "No Test Selected");
  state_field = add_status_window(61, 18, 18, "Waiting...");
}
