#pragma once
// Appending to the raw data file: a header or record lands whole, or the file
// is cut back to where it was and the program ends with the fatal message.

#include <string_view>

#include "platform/dos/record_files.h"

void append_to_raw_data(dos::RecordAppendFile& raw, std::string_view text, long long* at = nullptr);
