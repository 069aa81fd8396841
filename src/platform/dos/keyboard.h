#pragma once
// The one key source: the event manager's keyboard device and the loads'
// "is a key waiting / read it" both draw from it.

#include <cstdint>

namespace dos {

using KeyCode = int32_t;  // plain characters are their code; the toolkit defines the rest
inline constexpr KeyCode key_esc = 27;

class KeySource {
 public:
  virtual ~KeySource() = default;
  // A real check for input, allowed to cost a system call.
  virtual bool poll() = 0;
  // Takes the next key; called only after poll() said one is waiting.
  virtual KeyCode take() = 0;
  // Blocks in the kernel until input arrives or timeout_ms passes (-1 = no limit).
  virtual void wait(int32_t timeout_ms) = 0;
};

// Installs the source that the display reads; nullptr restores standard input.
void set_key_source(KeySource* source);
KeySource& key_source();

// Cheap enough to call once per unit of work: a real poll at most once a
// millisecond, so Esc is still seen within a few milliseconds.
bool key_waiting();
// Waits for and returns the next key.
KeyCode read_key();

// Character 7 to the console.
void bell();

}  // namespace dos
