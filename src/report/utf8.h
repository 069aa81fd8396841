#pragma once
// UTF-8 as the outputs take text from the file, which may be in a DOS code page.

#include "platform/dos/utf8.h"

namespace report {

using dos::utf8_length;

}  // namespace report
