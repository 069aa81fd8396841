/*
 * Gives 350 rows for the EGA type, otherwise 480.
 */
#include "platform/gfx/pixel_kit.h"

namespace gfx {

int screen_height(DisplayType type) { return type == DisplayType::ega_640x350 ? 350 : 480; }

}  // namespace gfx
