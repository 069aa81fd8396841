/*
 * Saves the screen as a PNG and a text file when a signal asks for it. The handler only sets a
 * flag; save_screen_shot_if_requested, run from ordinary code, clears it, asks the stored source
 * for the content and writes both files. Installing the signal also hands that function to the
 * sleep code, so an interrupted sleep leads to a save.
 */
#include "platform/ui/screen_shot.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/gfx/png_writer.h"
#include "platform/ui/display.h"
#include "platform/ui/screen_picture.h"

namespace ui {
namespace {

// A type the language lets a signal handler write, which is why the handler does nothing more.
volatile std::sig_atomic_t requested = 0;
std::function<ScreenContent()> saved_source;

extern "C" void on_screen_shot_signal(int) { requested = 1; }

const char* screen_shot_path() {
  const char* path = std::getenv("TESSARON_SCREENSHOT");
  return path != nullptr && *path != '\0' ? path : nullptr;
}

}  // namespace

void install_screen_shot_signal() {
  if (screen_shot_path() == nullptr) return;
  struct sigaction action {};
  action.sa_handler = on_screen_shot_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in the kernel returns, so the loop saves at once.
  ::sigaction(SIGUSR1, &action, nullptr);
  dos::set_sleep_interrupted_action(save_screen_shot_if_requested);
}

void set_screen_shot_source(std::function<ScreenContent()> source) { saved_source = std::move(source); }

ScreenContent content_of(const Display& display) {
  return {display.picture(), display.picture_palette(), cell_text(display)};
}

bool screen_shot_requested() { return requested != 0; }

void save_screen_shot_if_requested() {
  if (requested == 0) return;
  // Cleared before the save, so a signal that arrives during it asks for another one.
  requested = 0;
  const char* path = screen_shot_path();
  if (path != nullptr && saved_source) save_screen_shot(saved_source(), path);
}

bool save_screen_shot(const ScreenContent& content, const std::string& png_path) {
  if (!gfx::write_png(png_path, content.picture, content.palette)) return false;
  const std::string& text = content.text;
  dos::ReplacementFile file(png_path + ".txt", false);
  if (!file) return false;
  if (std::fwrite(text.data(), 1, text.size(), file.stream()) != text.size()) return false;
  return file.commit().ok();
}

}  // namespace ui
