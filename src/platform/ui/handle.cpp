#include "platform/ui/handle.h"

namespace ui {

// Out of line, so every component and window shares one copy of the release.
Watched::~Watched() = default;

std::weak_ptr<const void> Watched::token() const {
  if (!token_) token_ = std::make_shared<char>();
  return token_;
}

}  // namespace ui
