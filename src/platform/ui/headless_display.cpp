#include "platform/ui/headless_display.h"

#include <unistd.h>

#include "platform/dos/clock.h"

namespace ui {

void NoInput::block(int32_t timeout_ms) {
  if (timeout_ms >= 0) return dos::sleep_ms(timeout_ms);
  // Only a signal can bring anything: a screen shot asked for, or the end.
  ::pause();
}

}  // namespace ui
