#pragma once
// What this station knows of the file server's clock: the offset from its
// own monotonic clock to the server's, as an interval that every stamp the
// server made narrows. A stamp tells the server's time somewhere inside the
// request's round trip, no finer than the file system keeps times: in whole
// seconds (sshfs) a stamp only says which second it was, and a request sent
// just as the server's second is due to tick over tells on which side of the
// tick it landed, halving what is left to know. A stamp is never ahead of
// the server's clock, but may lag it: file times come from a clock the
// kernel moves on once a tick.

#include <cstdint>
#include <optional>

namespace fileserver {

// One request that the server stamped, as this station saw it: its own
// monotonic clock before it was sent and once it was answered, and the
// server's time on the file (nanoseconds since the epoch).
struct ClockProbe {
  int64_t sent_ns = 0;
  int64_t answered_ns = 0;
  int64_t stamp_ns = 0;
};

class ClockEstimate {
 public:
  void add(const ClockProbe& probe);
  // Two stamps of a clock that keeps whole seconds, each added, the later
  // sent right after the earlier and showing the next second: the turn
  // lies between them, and every station that reads that turn so is off by
  // as much as the server's stamps lag, the same for all of them, and by its
  // share of the two requests. The offset is taken from the latest such pair.
  void add_turn(const ClockProbe& before, const ClockProbe& after);

  // Server time minus this station's monotonic time; empty before the first stamp.
  std::optional<int64_t> offset_ns() const;
  // How far the offset may be off either way at that moment: the interval
  // holds the true offset, and the offset lies inside it.
  int64_t uncertainty_ns(int64_t at_ns) const;
  // Whether the file system keeps whole seconds only.
  bool coarse() const { return known_ && !seen_fraction_; }
  // The round trip of the latest stamping request.
  int64_t round_trip_ns() const { return round_trip_ns_; }

  // When a request sent tells the most, not before the moment given: on a
  // coarse clock as the server's next second is due to begin, by the
  // estimate, so that the answer halves the interval; otherwise within a
  // tick of it, at a phase of the server's tick unlike the last one's.
  int64_t best_probe_ns(int64_t not_before_ns) const;

  // A coarse clock's next second, beginning at or after the moment by this
  // station's clock, and the span of this station's clock in which its
  // stamps may turn over to it, by the interval: each second's stamps turn
  // as late as they lag then, which the interval's narrowest part, taken
  // from other seconds, need not show.
  struct Tick {
    int64_t server_ns = 0;
    int64_t earliest_ns = 0;
    int64_t latest_ns = 0;
  };
  Tick next_tick(int64_t not_before_ns) const;

  static constexpr int64_t second_ns = 1'000'000'000;
  // How far behind the server's clock a stamp may be beyond what it keeps
  // (its second, or its fraction): the server's file times lag its clock by
  // up to a kernel tick, and no stamp tells by how much. 10 ms is the
  // longest tick Linux is built with (100 Hz).
  static constexpr int64_t coarse_lag_ns = 10'000'000;

 private:
  // The interval, true at reference_ns_, widened from then on by how fast
  // two clocks may drift apart.
  int64_t low_ns_ = 0;
  int64_t high_ns_ = 0;
  int64_t reference_ns_ = 0;
  // Where in the interval the offset is taken to be: with fractions, by the
  // stamp that raised its low end, whose time lies in its own round trip
  // (the high end is as wide as the lag allowed); in whole seconds, by the
  // latest two stamps read back to back across a tick, else its middle.
  int64_t point_ns_ = 0;
  std::optional<int64_t> turn_point_ns_;
  bool known_ = false;
  // How long after the moment it names a stamp may have been taken: a file
  // system whose stamps hold whole seconds lags by up to one and a tick;
  // others lag by up to a kernel tick, learned from stamps that disagree.
  int64_t resolution_ns_ = 0;
  bool seen_fraction_ = false;
  int64_t round_trip_ns_ = 0;
};

}  // namespace fileserver
