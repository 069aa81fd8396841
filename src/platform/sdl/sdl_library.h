#pragma once
// SDL's functions, from the library loaded when a window is first asked for.
// Linked, SDL would bring its window-system, sound and D-Bus libraries into
// the memory of every station, the terminal stations too.

#include <SDL.h>

namespace sdl {

struct Library {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_CreateWindow) CreateWindow;
  decltype(&SDL_DestroyWindow) DestroyWindow;
  decltype(&SDL_GetWindowSurface) GetWindowSurface;
  decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
  decltype(&SDL_CreateRGBSurfaceWithFormat) CreateRGBSurfaceWithFormat;
  decltype(&SDL_FreeSurface) FreeSurface;
  decltype(&SDL_LockSurface) LockSurface;
  decltype(&SDL_UnlockSurface) UnlockSurface;
  decltype(&SDL_SetPaletteColors) SetPaletteColors;
  decltype(&SDL_UpperBlit) UpperBlit;
  decltype(&SDL_StartTextInput) StartTextInput;
  decltype(&SDL_PollEvent) PollEvent;
  decltype(&SDL_WaitEventTimeout) WaitEventTimeout;
  decltype(&SDL_GetTicks64) GetTicks64;
};

// The library's functions, loaded on the first call; nullptr when the
// library or one of its functions is not there.
const Library* library();

}  // namespace sdl
