#include "shell/screen.h"

// Stand-in until the window toolkit lands: no screen, no loop.
void build_screen() {}
void run_main_loop() {}
void destroy_screen() {}
