#pragma once
// The program's colour tables and the screen background. One table is made
// current before a window is built; the window keeps its colours.

#include "platform/ui/colour.h"

extern const ui::Colour screen_background;
extern const ui::ColourTable startup_colours;
extern const ui::ColourTable normal_colours;
extern const ui::ColourTable error_colours;
extern const ui::ColourTable report_colours;
extern const ui::ColourTable viewer_colours;
extern const ui::ColourTable blanker_colours;
