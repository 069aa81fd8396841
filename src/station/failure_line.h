#pragma once
// The line a station adds to a message it prints before its screen exists:
// which host file a DOS path was taken for, and why it could not be used.

#include <string>

#include "platform/dos/status.h"

// "tessaron: <host path>: <reason>"; for a drive mapped to no folder, the
// setting that would map it.
inline std::string failure_line(const dos::Status& status) { return "tessaron: " + status.message(); }
