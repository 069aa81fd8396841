#pragma once
// Decoded input in arrival order: keys and pointer events. It is the
// program's key source, so the event manager and the loads' direct key
// tests take from the same queue; a key taken by one is not seen by the other.

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/dos/keyboard.h"
#include "platform/ui/event.h"

namespace ui {

class InputQueue : public dos::KeySource {
 public:
  bool poll() override;
  dos::KeyCode take() override;
  void wait(int32_t timeout_ms) override;

  // The next input of any kind, keys and pointer events in arrival order.
  std::optional<Event> take_event();
  // Like wait(), but any input ends the wait, pointer events too.
  void wait_any(int32_t timeout_ms);
  // A wait for the operator, without a deadline of its own, woken after
  // wake_ms (-1: not at all) for the caller's periodic work.
  virtual void wait_for_operator(int32_t wake_ms) { wait_any(wake_ms); }

 protected:
  void push(const Event& event);
  // Moves what the device has ready into the queue without blocking.
  virtual void read_ready() = 0;
  // Blocks until the device may have input or timeout_ms passes (-1: no limit).
  virtual void block(int32_t timeout_ms) = 0;
  bool has_key() const;

 private:
  // Reads the device, after doing what a signal asked for.
  void ready();

  // Pointer events nobody takes (a load running) must not pile up without end.
  static constexpr std::size_t limit = 256;
  std::deque<Event> events_;
};

}  // namespace ui
