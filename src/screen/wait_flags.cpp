/*
 * Defines the flags shared with wait mode, both starting at 0.
 */
#include "screen/wait_flags.h"

int16_t selected_test = 0;
int16_t wake_request = 0;
