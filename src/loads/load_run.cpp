#include "loads/load_run.h"

#include <cstdio>
#include <string>
#include <tuple>

#include "platform/dos/clock.h"
#include "platform/dos/files.h"
#include "platform/dos/format.h"
#include "platform/dos/heartbeat.h"
#include "platform/fileserver/server_clock.h"
#include "screen/station_log.h"
#include "station/common_files.h"
#include "station/run_record.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/station_identity.h"

bool time_operations = true;

namespace {

std::optional<int64_t> armed_instant;
std::optional<LoadRun> run;

// Sleeps until the moment, with the heartbeat's work done on the way (the
// locks' stamps are due every few seconds).
void sleep_until(int64_t moment) {
  while (true) {
    const int64_t left = moment - dos::monotonic_ns();
    if (left <= 0) return;
    const int32_t left_ms = static_cast<int32_t>((left + 999'999) / 1'000'000);
    const int32_t beat_ms = dos::until_next_beat(left_ms);
    if (beat_ms >= left_ms) {
      dos::sleep_until_ns(moment);
      return;
    }
    dos::sleep_ms(beat_ms);
    dos::heartbeat();
  }
}

// The clock's estimate sharpened where the stamps end well before the start,
// so that neither they nor a server slow to answer them hold it up.
constexpr int64_t sharpened_before_ns = 50'000'000;
void sharpen_clock_before(int64_t target) {
  const std::optional<int64_t> begin = fileserver::sharpening_ns(dos::monotonic_ns());
  if (!begin || *begin > target - sharpened_before_ns) return;
  sleep_until(*begin);
  fileserver::sharpen_server_clock(target - sharpened_before_ns);
}

std::string own_run_file() { return common_path_join(run_file_name(station_identity.station_id)); }

// What a station without a screen tells of its run: how its start met the
// instant and its operations' p50 and p99.
void tell_run(const LoadRun& done) {
  std::string text = done.offset_ns ? dos::format("started %+.2f ms from the common instant",
                                                  static_cast<double>(*done.offset_ns) / 1e6)
                                    : std::string("started as it saw the selection");
  for (const auto& [timed, name, histogram] :
       {std::tuple{done.reads_timed, "reads", &done.reads}, std::tuple{done.writes_timed, "writes", &done.writes}}) {
    if (!timed) continue;
    text += dos::format("; %s p50 %.3f ms, p99 %.3f ms", name, static_cast<double>(histogram->percentile_ns(0.5)) / 1e6,
                        static_cast<double>(histogram->percentile_ns(0.99)) / 1e6);
  }
  write_station_log("run: " + text);
}

}  // namespace

void arm_load_start(std::optional<int64_t> instant_ns) {
  armed_instant = instant_ns;
  run.reset();
  fileserver::pause_clock_refresh(true);
}

void disarm_load_start() {
  armed_instant.reset();
  run.reset();
  fileserver::pause_clock_refresh(false);
}

LoadRun& start_load_run() {
  run.emplace();
  run->instant_ns = armed_instant;
  std::optional<int64_t> target = armed_instant ? fileserver::local_ns_at(*armed_instant) : std::nullopt;
  if (target) {
    const int64_t ahead = *target - dos::monotonic_ns();
    // One past, or further ahead than any coordinator sets it, starts at once.
    if (ahead > 0 && ahead <= int64_t{longest_start_wait_ms} * 1'000'000) {
      sharpen_clock_before(*target);
      // The instant as the estimate has it last.
      target = fileserver::local_ns_at(*armed_instant);
      sleep_until(*target);
    }
  }
  run->started_ns = dos::monotonic_ns();
  if (target) run->offset_ns = run->started_ns - *target;
  if (const std::optional<int64_t> server = fileserver::server_ns_at(run->started_ns)) {
    run->clock_ns = *server - run->started_ns;
    run->bound_ns = fileserver::server_clock_uncertainty_ns();
  }
  return *run;
}

void end_load_run() {
  if (run) run->ended_ns = dos::monotonic_ns();
}

const LoadRun* current_load_run() { return run ? &*run : nullptr; }

bool write_run_file(const LoadRun& done) {
  tell_run(done);
  RunRecord record;
  record.station = station_identity.station_id;
  record.instant_ns = done.instant_ns;
  record.offset_ns = done.offset_ns;
  record.start_ns = fileserver::server_ns_at(done.started_ns);
  record.end_ns = fileserver::server_ns_at(done.ended_ns);
  record.clock_ns = done.clock_ns;
  if (done.clock_ns) record.bound_ns = done.bound_ns;
  if (done.reads_timed) record.reads = done.reads;
  if (done.writes_timed) record.writes = done.writes;
  const std::string line = run_record_line(record) + "\n";
  const std::string path = own_run_file();
  dos::ReplacementFile file(path, true);
  if (file && std::fwrite(line.data(), 1, line.size(), file.stream()) == line.size() && file.commit() == 0) return true;
  // An older run file would be taken for this run's.
  dos::remove_file(path);
  return false;
}

void remove_run_file() { dos::remove_file(own_run_file()); }
