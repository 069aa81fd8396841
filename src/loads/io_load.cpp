#include "loads/io_load.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

#include "loads/capture.h"
#include "loads/load_run.h"
#include "loads/random64.h"
#include "platform/dos/block_file.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/heartbeat.h"
#include "platform/dos/keyboard.h"
#include "platform/dos/load_file.h"
#include "platform/fileserver/held_files.h"
#include "screen/load_progress.h"
#include "screen/messages.h"
#include "screen/status_fields.h"
#include "station/common_files.h"
#include "station/parameter_record.h"
#include "station/program_state.h"
#include "station/semaphores.h"
#include "station/station_identity.h"
#include "station/timing.h"

namespace {

constexpr uint32_t largest_file_kb = 2097151;
// The file is built a run of 1024-byte blocks at a time: a network file
// system takes one large write far sooner than many small ones.
constexpr uint32_t build_run_kb = 64;

// The test file this station built, from its build until it is removed: the
// main test opens that file only, and nothing else at its name is deleted.
std::optional<dos::BuiltFile> built_file;

void make_station_sem(int16_t kind) { sem_create(station_sem_name(kind)); }

// A failed build: the coordinator learns of it from STF; the half-built file goes.
void abandon_build(dos::BlockFile& file) {
  make_station_sem(station_failed);
  file.close();
  remove_io_test_file();
  show_error_message("\nTest File initialization failed\n", wait_for_ok, not_fatal);
}

// The settings of one main test, fixed for its length.
struct Pattern {
  uint32_t block_size;
  uint32_t file_bytes;
  uint32_t offsets;  // random offsets are drawn from 0 to offsets - 1
  bool writes;
  bool sequential;
  bool one_byte_advance;
  uint32_t reads;           // per cycle
  uint32_t clock_interval;  // cycles between clock readings, 0 every cycle
};

std::string start_message(const Pattern& pattern, bool v205) {
  const TestParameters& p = test_parameters;
  std::string text = v205 ? "" : "\nI/O Throughput Test\n";
  text += pattern.sequential ? "Sequential " : "Random ";
  if (!pattern.writes)
    text += "Reads\n";
  else if (!pattern.sequential && p.rw_ratio > 0)
    text += dos::format("Read/Writes\nRead/Write Ratio = %d\n", static_cast<int>(static_cast<int16_t>(p.rw_ratio)));
  else
    text += "Writes\n";
  text += dos::format("File Size = %lu Kbytes\nBlock Size = %lu bytes\nTest Length = %d minutes\n\nStarting Test...\n",
                      static_cast<unsigned long>(p.io_file_size_kb), static_cast<unsigned long>(p.io_block_size),
                      static_cast<int>(static_cast<int16_t>(p.test_length_min)));
  return text;
}

// Ends the main test after a failed transfer: the file closed and deleted, then the message.
int16_t abort_main_test(dos::BlockFile& file, const std::string& message) {
  file.close();
  remove_io_test_file();
  show_error_message(message, wait_for_ok, not_fatal);
  set_state_field("Aborted");
  return 1;
}

std::string write_failed(const Pattern& pattern) {
  return dos::format("\n%ld byte block Write failed\n", static_cast<long>(pattern.block_size));
}

// The settings of one main test, from the parameters.
Pattern main_test_pattern(bool v205) {
  const TestParameters& p = test_parameters;
  Pattern pattern{};
  pattern.block_size = p.io_block_size;
  pattern.file_bytes = p.io_file_size_kb * 1024u;
  pattern.writes = p.do_writes == 1;
  pattern.sequential = p.sequential == 1;
  pattern.one_byte_advance = v205;
  pattern.reads = pattern.sequential ? (pattern.writes ? 0u : 1u) : (pattern.writes ? p.rw_ratio : 1u);
  pattern.clock_interval = 10u / (p.rw_ratio + 1u);
  const int32_t largest = static_cast<int32_t>(pattern.file_bytes - pattern.block_size);
  if (largest < 0)
    show_fatal_message(dos::format("\nTest file size must be >= %u Kb\n",
                                   static_cast<unsigned>(static_cast<uint16_t>(p.io_block_size))));
  pattern.offsets = static_cast<uint32_t>(largest) + 1u;
  return pattern;
}

// The file this station built, opened for the pattern's blocks.
void open_built_file(std::optional<dos::BlockFile>& opened, const Pattern& pattern, bool v205) {
  // The probe tries an offset of the kind the test uses: unaligned unless the
  // advance is by whole blocks.
  uint64_t probe_offset = 1;
  if (pattern.sequential && !v205) probe_offset = pattern.offsets > pattern.block_size ? pattern.block_size : 0;
  if (built_file)
    opened.emplace(io_test_file_name(), dos::BlockPattern{pattern.block_size, probe_offset, pattern.writes},
                   built_file->identity());
  if (!opened || !opened->is_open()) show_fatal_message("\nI/O Throughput test setup failed in open #2\n");
}

enum class LoopEnd { ran_its_length, stopped, failed };

// The timed loop of writes and reads, counting cycles; failed once a
// transfer failed and the test was aborted.
LoopEnd run_main_loop(dos::BlockFile& file, std::span<std::byte> block, const Pattern& pattern, int32_t length,
                      uint32_t& cycles, LoadRun& run) {
  Random64 random(1);
  const auto random_offset = [&] { return random.next() % pattern.offsets; };
  // Through the cache, a drop at each wrap, or where offsets do not wrap once
  // the blocks moved add up to the file's size, keeps blocks coming from the server.
  const bool drop_by_volume = !pattern.sequential || pattern.one_byte_advance;
  uint64_t moved_since_drop = 0;
  // After every block: a cycle of many reads may take minutes on a slow link,
  // and the locks' stamps must not lapse meanwhile.
  const auto moved = [&] {
    dos::heartbeat();
    if (!drop_by_volume) return;
    moved_since_drop += pattern.block_size;
    if (moved_since_drop >= pattern.file_bytes) {
      file.drop_cached_pages();
      moved_since_drop = 0;
    }
  };
  // Each transfer timed by a clock of its own: the load's clock checks stay as they are.
  const bool timed = time_operations;
  count_operations(run, pattern.block_size, pattern.reads > 0, pattern.writes, !file.direct());
  // Whether the transfer moved the whole block.
  const auto timed_transfer = [timed, &pattern, &series = run.series](auto write, auto transfer) {
    const int64_t before = timed ? dos::operation_clock_ns() : 0;
    std::size_t moved_bytes = 0;
    const bool done = transfer(moved_bytes).ok();
    if (timed) {
      const int64_t after = dos::operation_clock_ns();
      if constexpr (decltype(write)::value) series.write_ended(after, after - before);
      else series.read_ended(after, after - before);
    }
    return done && moved_bytes == pattern.block_size;
  };
  uint32_t offset = 0;
  const dos::ClockReading check_start = dos::read_clock();
  LoadProgress progress(length, check_start, blocks_rate(pattern.block_size, !file.direct()));
  const uint64_t per_cycle = (pattern.writes ? 1u : 0u) + pattern.reads;
  while (true) {
    if (dos::key_waiting() && dos::read_key() == dos::key_esc) return LoopEnd::stopped;
    if (pattern.writes) {
      if (!pattern.sequential) offset = random_offset();
      if (!timed_transfer(std::true_type{}, [&](std::size_t& put) { return file.write_at(block, offset, put); })) {
        abort_main_test(file, write_failed(pattern));
        return LoopEnd::failed;
      }
      moved();
    }
    for (uint32_t i = 0; i < pattern.reads; ++i) {
      if (!pattern.sequential) offset = random_offset();
      if (!timed_transfer(std::false_type{}, [&](std::size_t& got) { return file.read_at(block, offset, got); })) {
        abort_main_test(file,
                        dos::format("\n%lu byte block Read failed\n", static_cast<unsigned long>(pattern.block_size)));
        return LoopEnd::failed;
      }
      moved();
    }
    if (pattern.one_byte_advance) {
      ++offset;
    } else {
      offset += pattern.block_size;
      if (pattern.file_bytes - offset < pattern.block_size) {
        offset = 0;
        if (pattern.sequential) file.drop_cached_pages();
      }
    }
    ++cycles;
    if (pattern.clock_interval != 0 && cycles % pattern.clock_interval != 0) continue;
    const dos::ClockReading now = dos::read_clock();
    progress.checked(now, cycles * per_cycle);
    if (elapsed_ms(check_start, now) >= length) {
      end_load_run();
      progress.ran_its_length();
      return LoopEnd::ran_its_length;
    }
  }
}

// The end of a main test: written blocks synced, the file removed, the result
// told and captured.
int16_t finish_main_test(dos::BlockFile& file, const Pattern& pattern, bool ran_its_length, uint32_t cycles,
                         dos::ClockReading start) {
  // Written blocks count only once they are on the server, inside the time measured.
  if (ran_its_length && pattern.writes && !file.sync().ok()) return abort_main_test(file, write_failed(pattern));
  file.close();
  remove_io_test_file();
  if (!ran_its_length) {
    show_error_message("\nI/O Throughput Test Aborted...\n", no_wait, not_fatal);
    set_state_field("Aborted");
    return 1;
  }
  const int32_t elapsed = elapsed_ms(start, dos::read_clock());
  if (capture_results(test_io, cycles, elapsed) != 0) {
    set_state_field("Aborted");
    return load_not_captured;
  }
  set_state_field("Done");
  return 0;
}

}  // namespace

std::string io_test_file_name() { return io_test_file(station_identity.station_id); }

std::string station_sem_name(int16_t kind) {
  const char letter = kind == station_built ? 'S' : kind == station_failed ? 'F' : 'B';
  return station_stage_file(letter, station_identity.station_id);
}

void make_io_test_file() {
  const std::string name = io_test_file_name();
  make_station_sem(station_begun);
  dos::AlignedBuffer buffer(build_run_kb * 1024);
  if (!buffer) {
    make_station_sem(station_failed);
    show_fatal_message("\nI/O Throughput Test test setup failed in malloc\n");
  }
  std::ranges::fill(buffer.bytes(), std::byte{0});
  built_file.reset();
  dos::BlockFile file(name);
  if (!file.is_open()) {
    // Whatever another user put at the name stays, and cannot end this station.
    make_station_sem(station_failed);
    show_error_message("\nTest File initialization failed\n", wait_for_ok, not_fatal);
    return;
  }
  built_file.emplace(file);
  // A station ended by a signal takes its test file with it.
  fileserver::hold_written_file(name);
  set_test_field("I/O Throughput Test");
  set_state_field("Making Test File");
  test_parameters.io_file_size_kb = std::min(test_parameters.io_file_size_kb, largest_file_kb);

  uint64_t offset = 0;
  for (uint32_t left = test_parameters.io_file_size_kb; left > 0;) {
    const uint32_t run_kb = std::min(left, build_run_kb);
    const auto run = buffer.bytes().first(run_kb * 1024);
    std::size_t put = 0;
    if (!file.write_at(run, offset, put).ok() || put != run.size()) return abandon_build(file);
    offset += run.size();
    left -= run_kb;
    dos::heartbeat();
  }
  // A server that is out of space may say so only now.
  if (!file.sync().ok() || !file.close().ok()) return abandon_build(file);
  make_station_sem(station_built);
  show_status_message("Test File Done\n\rWaiting for all stations to complete\n\rbefore starting main test", no_wait);
}

void remove_io_test_file() {
  if (built_file) dos::remove_if_same(io_test_file_name(), built_file->identity());
  fileserver::let_go_file(io_test_file_name());
  built_file.reset();
}

int16_t run_io_test(int32_t length) {
  const bool v205 = io_test_v205 != 0;
  const Pattern pattern = main_test_pattern(v205);
  dos::AlignedBuffer buffer(pattern.block_size);
  if (!buffer) show_fatal_message("\nI/O Throughput Test: test setup failed in malloc\n");
  std::ranges::fill(buffer.bytes(), std::byte{0});
  std::optional<dos::BlockFile> opened;
  open_built_file(opened, pattern, v205);
  dos::BlockFile& file = *opened;

  if (v205) show_status_message("\nStarting I/O Throughput Test (v2.05)...", no_wait);
  show_status_message(start_message(pattern, v205), no_wait);
  set_state_field("Running");

  uint32_t cycles = 0;
  LoadRun& run = start_load_run();
  const dos::ClockReading start = dos::read_clock();
  const LoopEnd end = run_main_loop(file, buffer.bytes(), pattern, length, cycles, run);
  if (end == LoopEnd::failed) return 1;
  return finish_main_test(file, pattern, end == LoopEnd::ran_its_length, cycles, start);
}
