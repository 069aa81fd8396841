#pragma once
// The program's one pixel window: SDL's video, a 640 x 480 window that shows
// a pixel surface in its 16-colour palette, and the window's raw events.
// The splash picture and the graphics display draw in the same window.

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/gfx/indexed_image.h"
#include "platform/gfx/pixel_surface.h"

namespace sdl {

struct Library;

class VideoWindow {
 public:
  // None when there is no window system (no DISPLAY or WAYLAND_DISPLAY),
  // SDL's library is not there, its video refuses, or the window cannot be
  // made; SDL says nothing.
  static std::unique_ptr<VideoWindow> open();
  ~VideoWindow();
  VideoWindow(const VideoWindow&) = delete;
  VideoWindow& operator=(const VideoWindow&) = delete;

  // What the window shows; drawn into, then shown.
  gfx::PixelSurface& surface() { return surface_; }
  const gfx::PixelSurface& surface() const { return surface_; }
  // The surface as a picture of colour numbers.
  gfx::IndexedImage picture() const;
  // Puts the surface on the screen in its palette.
  void show();
  // The next raw event, without waiting; false when none.
  bool next_event(SDL_Event& event);
  // Blocks in the kernel until an event may be there or timeout_ms passes
  // (-1: no limit), returning early within a short slice when `woken` says so.
  void wait(int32_t timeout_ms, bool (*woken)());

 private:
  VideoWindow(const Library& sdl, SDL_Window* window, SDL_Surface* indexed);

  const Library& sdl_;
  SDL_Window* window_;
  SDL_Surface* indexed_;  // the surface's colour numbers, for SDL to convert
  gfx::PixelSurface surface_;
};

// Start-up step 11's registration of the graphics driver: SDL's video part.
// Negative when SDL refuses it or its library is not there.
int register_video_driver();

}  // namespace sdl
