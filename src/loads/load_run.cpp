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
#include "station/load_series.h"
#include "station/run_record.h"
#include "station/semaphores.h"
#include "station/start_instant.h"
#include "station/station_identity.h"

bool time_operations = true;
bool record_series = true;

namespace {

std::optional<int64_t> armed_instant;
std::optional<LoadRun> run;

// Sleeps until the moment, with the heartbeat's work done on the way (the
// locks' stamps are due every few seconds).
void sleep_until(int64_t moment) {
  while (true) {
    const int64_t left = moment - dos::monotonic_ns();
    if (left <= 0) return;
    // Rounds up, so 1.5 ms left becomes 2 and a remainder under 1 ms never becomes 0. If no
    // heartbeat is due before then, the sleep goes to the exact nanosecond.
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
std::string own_series_file() { return common_path_join(series_file_name(station_identity.station_id)); }

// The text whole at the path, or no file there: an older one would be taken for this run's.
bool write_whole(const std::string& path, const std::string& text) {
  dos::ReplacementFile file(path, true);
  if (file && std::fwrite(text.data(), 1, text.size(), file.stream()) == text.size() && file.commit()) return true;
  dos::remove_file(path);
  return false;
}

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
  if (done.through_cache.value_or(false)) text += "; measured through this station's file cache";
  write_station_log("run: " + text);
}

}  // namespace

void arm_load_start(std::optional<int64_t> instant_ns) {
  armed_instant = instant_ns;
  run.reset();
  // The pause lasts until disarm_load_start, so the two calls must be paired.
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
  run->to_operation_clock_ns = dos::operation_clock_ns() - run->started_ns;
  if (target) run->offset_ns = run->started_ns - *target;
  if (const std::optional<int64_t> server = fileserver::server_ns_at(run->started_ns)) {
    run->clock_ns = *server - run->started_ns;
    run->bound_ns = fileserver::server_clock_uncertainty_ns();
  }
  // A start far ahead of the instant counts its seconds from itself.
  run->from_instant = target && *run->offset_ns >= 0;
  run->origin_ns = run->from_instant ? run->started_ns - *run->offset_ns : run->started_ns;
  return *run;
}

void count_operations(LoadRun& counted, uint32_t block_bytes, bool reads, bool writes, bool through_cache) {
  counted.reads_timed = time_operations && reads;
  counted.writes_timed = time_operations && writes;
  counted.through_cache = through_cache;
  // Operations are timed by a clock of their own: the series counts on it.
  const int64_t to_operation_clock = counted.to_operation_clock_ns;
  counted.series.begin(counted.origin_ns + to_operation_clock, counted.started_ns + to_operation_clock,
                       record_series && time_operations, block_bytes);
}

void count_tasks(LoadRun& counted) { counted.series.begin(counted.origin_ns, counted.started_ns, record_series, 0); }

void end_load_run() {
  if (!run) return;
  run->ended_ns = dos::monotonic_ns();
  run->series.finish(run->reads, run->writes);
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
  record.through_cache = done.through_cache;
  return write_whole(own_run_file(), run_record_line(record) + "\n");
}

bool write_series_file(const LoadRun& done) {
  if (!done.series.kept()) {
    dos::remove_file(own_series_file());
    return false;
  }
  LoadSeries series;
  series.station = station_identity.station_id;
  series.instant_ns = done.instant_ns;
  series.origin_ns = fileserver::server_ns_at(done.origin_ns);
  series.from_instant = done.from_instant;
  series.start_ns = done.started_ns - done.origin_ns;
  series.end_ns = done.ended_ns - done.origin_ns;
  series.bins = done.series.bins();
  return write_whole(own_series_file(), series_text(series));
}

void remove_run_file() {
  dos::remove_file(own_run_file());
  dos::remove_file(own_series_file());
}
