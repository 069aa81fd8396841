#pragma once
// Flags that the message windows' Ok button and the blanker raise for wait mode.

#include <cstdint>

// The last test code found by wait mode; message_acknowledged once a waiting
// window's Ok was selected.
extern int16_t selected_test;
// Set by the blanker's button or icon: asks the polling loop to remove the blanker.
extern int16_t wake_request;
