#include "loads/nic_load.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "loads/capture.h"
#include "loads/load_run.h"
#include "platform/dos/format.h"
#include "platform/dos/heartbeat.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/load_file.h"
#include "screen/load_progress.h"
#include "screen/messages.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/test_codes.h"
#include "station/timing.h"

namespace {

// Reads between two looks at the keyboard and the clock.
constexpr uint32_t batch_reads = 400;

struct Outcome {
  bool done = false;
  uint32_t read_count = 0;
  int32_t elapsed = 0;
};

// Waits for the operator's OK before the state field changes to Aborted.
int16_t abort_test(const std::string& message) {
  show_error_message(message, wait_for_ok, not_fatal);
  set_state_field("Aborted");
  return 1;
}

// The timed reads; the file and the buffer are gone when it returns.
// Empty when the test failed and has said so.
std::optional<Outcome> read_blocks(int32_t length) {
  const uint32_t block_size = test_parameters.nic_block_size;
  dos::AlignedBuffer buffer(block_size);
  if (!buffer) show_fatal_message("\nNIC Throughput Test setup failed in malloc\n");
  // Its pages taken now: the first reads at the common instant wait for no page faults.
  std::ranges::fill(buffer.bytes(), std::byte{0});

  // Others may write the common path: only a regular file there is read, and its open never waits.
  dos::LoadFile file(common_path_join(program_copy_name), block_size);
  const char* id = station_identity.station_id.c_str();
  if (!file.is_open()) {
    show_error_message(dos::format("\nTest file open failed for work station %s", id), wait_for_ok, not_fatal);
    return std::nullopt;
  }
  uint32_t file_size = 0;
  if (!file.size(file_size).ok()) {
    show_error_message(dos::format("\nTest file stat failed for work station %s", id), wait_for_ok, not_fatal);
    return std::nullopt;
  }
  uint32_t position = 0;
  if (!file.rewind().ok()) {
    abort_test("\nNIC Seek failed\n");
    return std::nullopt;
  }

  set_test_field("NIC Throughput Test");
  set_state_field("Running");
  show_status_message(
      dos::format("\nNIC Throughput Test\nBlock Size = %lu bytes\nTest Length = %d minutes\n\nStarting Test...\n",
                  static_cast<unsigned long>(block_size), test_parameters.test_length_min),
      no_wait);

  Outcome outcome;
  LoadRun& run = start_load_run();
  count_operations(run, block_size, true, false, !file.direct());
  const bool timed = time_operations;
  const dos::ClockReading start = dos::read_clock();
  const dos::ClockReading check_start = dos::read_clock();
  LoadProgress progress(length, check_start, blocks_rate(block_size, !file.direct()));
  const auto block = buffer.bytes();
  while (true) {
    if (dos::key_waiting() && dos::read_key() == dos::key_esc) return outcome;
    for (uint32_t i = 0; i < batch_reads; ++i) {
      if (file_size - position < block_size) {
        position = 0;
        if (!file.rewind().ok()) {
          abort_test("\nNIC Seek failed\n");
          return std::nullopt;
        }
      }
      // Timed by a clock of its own: the load's clock checks stay as they are.
      const int64_t before = timed ? dos::operation_clock_ns() : 0;
      std::size_t got = 0;
      const bool read = file.read(block, got).ok();
      if (timed) {
        const int64_t after = dos::operation_clock_ns();
        run.series.read_ended(after, after - before);
      }
      if (!read || got != block_size) {
        // The count as a 16-bit DOS read returned it: -1 for an error.
        const uint16_t counted = read ? static_cast<uint16_t>(got) : uint16_t{0xffff};
        abort_test(dos::format("\nNIC read failed: %u bytes read", unsigned{counted}));
        return std::nullopt;
      }
      position += block_size;
      // A batch may take minutes on a slow link: the locks' stamps must not lapse meanwhile.
      dos::heartbeat();
    }
    outcome.read_count += batch_reads;
    const dos::ClockReading now = dos::read_clock();
    progress.checked(now, outcome.read_count);
    if (elapsed_ms(check_start, now) >= length) {
      end_load_run();
      progress.ran_its_length();
      outcome.done = true;
      outcome.elapsed = elapsed_ms(start, dos::read_clock());
      return outcome;
    }
  }
}

}  // namespace

int16_t run_nic_test(int32_t length) {
  const std::optional<Outcome> outcome = read_blocks(length);
  if (!outcome) return 1;
  if (outcome->done) {
    if (capture_results(test_nic, outcome->read_count, outcome->elapsed) != 0) {
      set_state_field("Aborted");
      return load_not_captured;
    }
    set_state_field("Done");
    return 0;
  }
  show_error_message("\nNIC Throughput Test Aborted...\n", no_wait, not_fatal);
  set_state_field("Aborted");
  return 1;
}
