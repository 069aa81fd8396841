#include "results/raw_data_write.h"

#include "platform/dos/format.h"
#include "screen/messages.h"
#include "station/parameter_record.h"

void append_to_raw_data(dos::RecordAppendFile& raw, std::string_view text, long long* at) {
  if (raw.append(text, at).ok()) return;
  show_fatal_message(dos::format("\nSummary data file %s Write Failure\n", test_parameters.raw_data_file.c_str()));
}
