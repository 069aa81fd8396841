#include "screen/status_fields.h"

#include <cstdio>

#include "platform/ui/outline.h"
#include "screen/screen.h"
#include "screen/station_log.h"
#include "station/station_identity.h"

ui::Handle<ui::StringField> id_field;
ui::Handle<ui::StringField> mode_field;
ui::Handle<ui::StringField> test_field;
ui::Handle<ui::StringField> state_field;

namespace {

ui::StringField& add_status_window(int column, int width, std::size_t kept, std::string_view text) {
  auto window = std::make_unique<ui::Window>(ui::Region::at(column, 19, width, 1), false);
  // The graphics display borders the four windows, the text one cell inside
  // the line; every text the program writes there still fits.
  const int inset = display->text_mode() ? 0 : 1;
  auto field = std::make_unique<ui::StringField>(ui::Region::at(inset, 0, width - inset, 1), text, kept);
  field->set_read_only(true);
  ui::StringField& added = window->add(std::move(field));
  if (inset != 0) window->add(std::make_unique<ui::Outline>(ui::Region::at(0, 0, width, 1)));
  window_manager->add(std::move(window));
  return added;
}

void show(const ui::Handle<ui::StringField>& field, std::string_view text, const char* name) {
  if (!field) return;
  field->set_text(text);
  window_manager->refresh();
  tell_field(name, field->text());
}

}  // namespace

void set_test_field(std::string_view text) { show(test_field, text.substr(0, 20), "test"); }
void set_state_field(std::string_view text) { show(state_field, text.substr(0, 16), "state"); }
void set_mode_field(std::string_view text) { show(mode_field, text, "mode"); }

void build_status_line() {
  char id[64];
  std::snprintf(id, sizeof id, "ID: %3s GROUP: %7s", station_identity.station_id.c_str(),
                station_identity.group_id.c_str());
  id_field = add_status_window(1, 23, 23, id);
  mode_field = add_status_window(24, 14, 13, "Test Station");
  test_field = add_status_window(39, 22, 21, "No Test Selected");
  state_field = add_status_window(61, 18, 18, "Waiting...");
}
