#include "platform/sdl/video_window.h"

#include "platform/sdl/sdl_library.h"

#include <cstdlib>
#include <string>

namespace sdl {
namespace {

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Only the window systems the session names: SDL's other drivers would take
// the console (KMS) or show nothing (offscreen). SDL_VIDEODRIVER given by
// the user still holds. Signals stay the program's own (the break key, the
// screen shot, the ending signals).
void set_hints(const Library& sdl) {
  if (!is_set("SDL_VIDEODRIVER")) {
    std::string drivers;
    if (is_set("WAYLAND_DISPLAY")) drivers = "wayland";
    if (is_set("DISPLAY")) drivers += drivers.empty() ? "x11" : ",x11";
    sdl.SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window system's own shared memory for 640 x 480 in 16 colours: a 3-D
  // renderer would load a graphics driver of a hundred megabytes for it.
  sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool has_window_system() { return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }

// How long one wait in the kernel lasts at most, so that a signal's request
// is seen while SDL waits on its own connection.
constexpr int32_t wait_slice_ms = 250;

}  // namespace

std::unique_ptr<VideoWindow> VideoWindow::open() {
  if (!has_window_system()) return nullptr;
  const Library* loaded = library();
  if (loaded == nullptr) return nullptr;
  const Library& sdl = *loaded;
  set_hints(sdl);
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  SDL_Window* window = sdl.CreateWindow("Tessaron", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        gfx::PixelSurface::width, gfx::PixelSurface::height, 0);
  SDL_Surface* indexed = window == nullptr ? nullptr
                                           : sdl.CreateRGBSurfaceWithFormat(0, gfx::PixelSurface::width,
                                                                            gfx::PixelSurface::height, 8,
                                                                            SDL_PIXELFORMAT_INDEX8);
  if (indexed == nullptr || sdl.GetWindowSurface(window) == nullptr) {
    if (indexed != nullptr) sdl.FreeSurface(indexed);
    if (window != nullptr) sdl.DestroyWindow(window);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  sdl.StartTextInput();
  return std::unique_ptr<VideoWindow>(new VideoWindow(sdl, window, indexed));
}

VideoWindow::VideoWindow(const Library& sdl, SDL_Window* window, SDL_Surface* indexed)
    : sdl_(sdl), window_(window), indexed_(indexed) {
  show();
}

VideoWindow::~VideoWindow() {
  sdl_.FreeSurface(indexed_);
  sdl_.DestroyWindow(window_);
  sdl_.QuitSubSystem(SDL_INIT_VIDEO);
}

void VideoWindow::show() {
  SDL_Color colours[gfx::palette_size];
  const gfx::Palette& palette = surface_.palette();
  for (int i = 0; i < gfx::palette_size; ++i)
    colours[i] = {gfx::to_8_bit(palette[i].red), gfx::to_8_bit(palette[i].green), gfx::to_8_bit(palette[i].blue),
                  255};
  sdl_.SetPaletteColors(indexed_->format->palette, colours, 0, gfx::palette_size);
  if (sdl_.LockSurface(indexed_) != 0) return;
  auto* pixels = static_cast<uint8_t*>(indexed_->pixels);
  for (int y = 0; y < gfx::PixelSurface::height; ++y) {
    uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * indexed_->pitch;
    for (int x = 0; x < gfx::PixelSurface::width; ++x) row[x] = surface_.pixel(x, y);
  }
  sdl_.UnlockSurface(indexed_);
  // The window's surface goes with a resize or a lost context: asked for anew each time.
  SDL_Surface* target = sdl_.GetWindowSurface(window_);
  if (target == nullptr || sdl_.UpperBlit(indexed_, nullptr, target, nullptr) != 0) return;
  sdl_.UpdateWindowSurface(window_);
}

gfx::IndexedImage VideoWindow::picture() const {
  gfx::IndexedImage image(gfx::PixelSurface::width, gfx::PixelSurface::height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.set(x, y, surface_.pixel(x, y));
  return image;
}

bool VideoWindow::next_event(SDL_Event& event) { return sdl_.PollEvent(&event) == 1; }

void VideoWindow::wait(int32_t timeout_ms, bool (*woken)()) {
  const uint64_t start = sdl_.GetTicks64();
  for (;;) {
    int32_t slice = wait_slice_ms;
    if (timeout_ms >= 0) {
      const auto left = static_cast<int64_t>(timeout_ms) - static_cast<int64_t>(sdl_.GetTicks64() - start);
      if (left <= 0) return;
      if (left < slice) slice = static_cast<int32_t>(left);
    }
    if (sdl_.WaitEventTimeout(nullptr, slice) == 1 || woken()) return;
  }
}

int register_video_driver() {
  const Library* loaded = library();
  if (loaded == nullptr) return -1;
  const Library& sdl = *loaded;
  set_hints(sdl);
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
  // Held by the window already; the registration only proves it is there.
  sdl.QuitSubSystem(SDL_INIT_VIDEO);
  return 0;
}

}  // namespace sdl
