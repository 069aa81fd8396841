/*
 * Each test gets a fresh directory as its current one and a screen built on a display in memory.
 * Keys and mouse actions are only queued; nothing handles them until pump() or press() runs the
 * event loop dry.
 */
#include "support/screen_fixture.h"

#include <filesystem>

#include "app/screen_build.h"
#include "screen/screen.h"
#include "support/station_records.h"

void ScreenFixture::SetUp() {
  previous_directory_ = std::filesystem::current_path();
  directory_.emplace();
  std::filesystem::current_path(directory_->path());

  reset_station_records(directory_->path());
  auto memory = std::make_unique<ui::MemoryDisplay>();
  // The pointer is taken before ownership passes to the screen, so it is valid only until
  // destroy_screen().
  memory_ = memory.get();
  build_screen(std::move(memory));
}

void ScreenFixture::TearDown() {
  destroy_screen();
  memory_ = nullptr;
  // The process leaves the temporary directory before the object that holds it is destroyed.
  std::filesystem::current_path(previous_directory_);
  directory_.reset();
}

void ScreenFixture::keys(std::initializer_list<dos::KeyCode> keys) {
  for (dos::KeyCode k : keys) input().push_key(k);
}

void ScreenFixture::type(std::string_view text) { input().push_keys(text); }

void ScreenFixture::click(int column, int row) {
  input().push_event(ui::Event::mouse(ui::event_mouse_press, column, row));
  input().push_event(ui::Event::mouse(ui::event_mouse_release, column, row));
}

void ScreenFixture::wheel(int column, int row, int lines) {
  input().push_event(ui::Event::mouse(ui::event_mouse_wheel, column, row, lines));
}

std::vector<ui::EventCode> ScreenFixture::pump() {
  std::vector<ui::EventCode> codes;
  ui::Event event;
  while (event_manager->get(event, ui::Wait::no)) codes.push_back(window_manager->dispatch(event));
  return codes;
}

// The whole queue is dispatched before the codes are searched, so events after an exit are handled
// too.
bool ScreenFixture::press(std::initializer_list<dos::KeyCode> keys) {
  this->keys(keys);
  for (ui::EventCode code : pump())
    if (code == ui::event_exit) return true;
  return false;
}
