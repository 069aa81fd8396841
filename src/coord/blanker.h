#pragma once
// The screen blanker of wait mode: a dark screen with one button that moves.

#include <cstdint>

// The blanker is on the screen and the waiting window is off it.
extern bool blanked;
// Calls of move_blanker; the button moves on every eleventh.
extern int16_t blanker_tick;

void show_blanker();
void move_blanker();
void hide_blanker();
