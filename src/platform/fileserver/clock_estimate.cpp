#include "platform/fileserver/clock_estimate.h"

#include <algorithm>

namespace fileserver {

namespace {

// How fast two clocks may run apart, in parts per million: crystals keep
// within a few tens, clocks that NTP steers far better.
constexpr int64_t drift_ppm = 20;
// A file system that keeps fractions of a second may still take its times
// from a clock that moves once a tick, and stamps taken at one phase of the
// tick lag alike and never show it: a tick is allowed from the start. A
// stamp that contradicts what earlier ones said shows that it lags more,
// and the lag allowed doubles.
constexpr int64_t first_fine_resolution_ns = ClockEstimate::coarse_lag_ns;

int64_t drift_over(int64_t ns) { return (ns < 0 ? -ns : ns) / 1'000'000 * drift_ppm; }

}  // namespace

void ClockEstimate::add(const ClockProbe& probe) {
  round_trip_ns_ = probe.answered_ns - probe.sent_ns;
  if (probe.stamp_ns % second_ns != 0 && !seen_fraction_) {
    // Intervals taken for whole seconds are wider than this clock's: they still hold.
    seen_fraction_ = true;
    resolution_ns_ = first_fine_resolution_ns;
  }
  if (!seen_fraction_) resolution_ns_ = second_ns + coarse_lag_ns;
  // The server's time at the stamp lies in [stamp, stamp + resolution), and
  // the stamp was taken between the request's sending and its answer.
  const int64_t low = probe.stamp_ns - probe.answered_ns;
  const int64_t high = probe.stamp_ns + resolution_ns_ - probe.sent_ns;
  // A stamp that did not lag puts the offset within its round trip: its middle.
  const int64_t point = low + round_trip_ns_ / 2;
  if (!known_) {
    low_ns_ = low;
    high_ns_ = high;
    point_ns_ = point;
    reference_ns_ = probe.sent_ns;
    known_ = true;
    return;
  }
  const int64_t drift = drift_over(probe.sent_ns - reference_ns_);
  const int64_t narrowed_low = std::max(low_ns_ - drift, low);
  const int64_t narrowed_high = std::min(high_ns_ + drift, high);
  reference_ns_ = probe.sent_ns;
  if (narrowed_low <= narrowed_high) {
    // The highest low end comes from the stamp taken latest in its round trip.
    if (low > low_ns_ - drift) point_ns_ = point;
    low_ns_ = narrowed_low;
    high_ns_ = narrowed_high;
    return;
  }
  // The stamps disagree: the server's clock was set, or its stamps lag more
  // than was allowed. What this one says holds; the earlier ones go.
  if (seen_fraction_) resolution_ns_ = std::min(resolution_ns_ * 2, second_ns - 1);
  low_ns_ = low;
  high_ns_ = probe.stamp_ns + resolution_ns_ - probe.sent_ns;
  point_ns_ = point;
}

std::optional<int64_t> ClockEstimate::offset_ns() const {
  if (!known_) return std::nullopt;
  // Widening is the same either way: the middle stays where it is.
  if (!seen_fraction_) return turn_point_ns_ ? std::clamp(*turn_point_ns_, low_ns_, high_ns_) : low_ns_ + (high_ns_ - low_ns_) / 2;
  return std::clamp(point_ns_, low_ns_, high_ns_);
}

int64_t ClockEstimate::uncertainty_ns(int64_t at_ns) const {
  if (!known_) return second_ns;
  const int64_t offset = *offset_ns();
  return std::max(offset - low_ns_, high_ns_ - offset) + drift_over(at_ns - reference_ns_);
}

int64_t ClockEstimate::best_probe_ns(int64_t not_before_ns) const {
  if (!known_) return not_before_ns;
  if (!coarse()) {
    // Stamps taken at one phase of the server's tick would lag alike and
    // never show it: each is moved by a different part of the longest tick.
    const auto step = static_cast<uint64_t>(not_before_ns / 1'000'000) * 2654435761u;
    return not_before_ns + static_cast<int64_t>(step % 10) * (coarse_lag_ns / 10);
  }
  // Aimed at where the stamps turn over, which the lag allowed for does not move.
  const int64_t offset = low_ns_ + std::max<int64_t>(0, high_ns_ - coarse_lag_ns - low_ns_) / 2;
  // The server takes its stamp about half a round trip after the request leaves.
  const int64_t stamped_at = not_before_ns + round_trip_ns_ / 2 + offset;
  int64_t tick = (stamped_at / second_ns + 1) * second_ns;
  if (stamped_at < 0) tick = stamped_at / second_ns * second_ns;
  return tick - offset - round_trip_ns_ / 2;
}

void ClockEstimate::add_turn(const ClockProbe& before, const ClockProbe& after) {
  if (!known_ || seen_fraction_ || after.stamp_ns != before.stamp_ns + second_ns) return;
  // The middle of what the two say: the later stamp's second had begun by
  // its answer, the earlier's not yet when it was sent (or a lag later).
  const int64_t low = after.stamp_ns - after.answered_ns;
  const int64_t high = after.stamp_ns + coarse_lag_ns - before.sent_ns;
  turn_point_ns_ = low + (high - low) / 2;
}

ClockEstimate::Tick ClockEstimate::next_tick(int64_t not_before_ns) const {
  const int64_t drift = drift_over(not_before_ns - reference_ns_);
  // The larger the offset, the earlier by this station's clock the server's
  // second begins: a stamp that lags turns later, never earlier.
  const int64_t earliest_offset = high_ns_ + drift;
  const int64_t latest_offset = low_ns_ - drift;
  const int64_t at = not_before_ns + earliest_offset;
  const int64_t second = (at >= 0 ? at / second_ns : (at - second_ns + 1) / second_ns) + 1;
  const int64_t server = second * second_ns;
  return {server, server - earliest_offset, server - latest_offset};
}

}  // namespace fileserver
