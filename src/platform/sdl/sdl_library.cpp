/*
 * Loads SDL at run time and fills a table of function pointers, which callers use in place of
 * linked functions. The table is handed out only when complete, so a caller has one null check to
 * make and can then call any entry.
 */
#include "platform/sdl/sdl_library.h"

#include <dlfcn.h>

#include <optional>

namespace sdl {

namespace {

// The run-time library's name of SDL 2's stable interface.
constexpr const char* library_file = "libSDL2-2.0.so.0";

// Stores the symbol's address with the type of the table entry, which the header takes from SDL's
// own declaration; the name and the entry must therefore belong together.
template <typename Function>
bool find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::dlsym(handle, name));
  return function != nullptr;
}

std::optional<Library> load() {
  // Kept loaded for the program's life: SDL's own threads and handlers may outlive any window.
  void* handle = ::dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  Library l{};
  // The chain stops at the first missing name and leaves the later entries null, so an incomplete
  // table must not leave this function.
  const bool complete =
      find(handle, "SDL_SetHint", l.SetHint) && find(handle, "SDL_InitSubSystem", l.InitSubSystem) &&
      find(handle, "SDL_QuitSubSystem", l.QuitSubSystem) && find(handle, "SDL_CreateWindow", l.CreateWindow) &&
      find(handle, "SDL_DestroyWindow", l.DestroyWindow) && find(handle, "SDL_GetWindowSurface", l.GetWindowSurface) &&
      find(handle, "SDL_UpdateWindowSurface", l.UpdateWindowSurface) &&
      find(handle, "SDL_CreateRGBSurfaceWithFormat", l.CreateRGBSurfaceWithFormat) &&
      find(handle, "SDL_FreeSurface", l.FreeSurface) && find(handle, "SDL_LockSurface", l.LockSurface) &&
      find(handle, "SDL_UnlockSurface", l.UnlockSurface) && find(handle, "SDL_SetPaletteColors", l.SetPaletteColors) &&
      find(handle, "SDL_UpperBlit", l.UpperBlit) && find(handle, "SDL_StartTextInput", l.StartTextInput) &&
      find(handle, "SDL_PollEvent", l.PollEvent) && find(handle, "SDL_WaitEventTimeout", l.WaitEventTimeout) &&
      find(handle, "SDL_GetTicks64", l.GetTicks64);
  if (!complete) {
    ::dlclose(handle);
    return std::nullopt;
  }
  return l;
}

}  // namespace

const Library* library() {
  // Initialised once, on the first call; a failed load is remembered too and not tried again.
  static const std::optional<Library> loaded = load();
  return loaded ? &*loaded : nullptr;
}

}  // namespace sdl
