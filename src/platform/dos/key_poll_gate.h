#pragma once
// Inside the DOS layer: key_waiting() polls for real at most once a
// millisecond, and at once after anything that took time or input.

namespace dos {

// The next key_waiting() asks the key source instead of its last answer.
void rearm_key_poll();

}  // namespace dos
