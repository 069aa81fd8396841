#pragma once
// How long each operation of a load took, kept as counts in log-linear
// buckets from 1 microsecond to 100 seconds: each power of two is cut into
// 128 buckets of equal width, so a bucket's middle is within 0.4 % of any
// time it holds. Shorter and longer times count in the first and last bucket.

#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace latency_buckets {

inline constexpr int sub_bits = 7;
inline constexpr int64_t sub_buckets = int64_t{1} << sub_bits;
// Times from 2^sub_bits on: the power of two above sub_bits, then which of
// its sub_buckets.
constexpr int64_t bucket_of(int64_t ns) {
  const int power = static_cast<int>(std::bit_width(static_cast<uint64_t>(ns))) - 1 - sub_bits;
  return (int64_t{power} << sub_bits) + (ns >> power) - sub_buckets;
}
constexpr int64_t bucket_low(int64_t bucket) {
  const int power = static_cast<int>(bucket >> sub_bits);
  return ((bucket & (sub_buckets - 1)) + sub_buckets) << power;
}
constexpr int64_t bucket_width(int64_t bucket) { return int64_t{1} << (bucket >> sub_bits); }

}  // namespace latency_buckets

class LatencyHistogram {
 public:
  static constexpr int64_t lowest_ns = 1'000;
  static constexpr int64_t highest_ns = 100'000'000'000;

  LatencyHistogram();

  // Cheap enough for every block a load moves: no allocation, no branch
  // beyond the clamp.
  void record(int64_t ns) {
    const int64_t clamped = ns < lowest_ns ? lowest_ns : ns > highest_ns ? highest_ns : ns;
    ++counts_[static_cast<std::size_t>(latency_buckets::bucket_of(clamped) - first_bucket)];
    ++count_;
    if (clamped > max_ns_) max_ns_ = clamped;
  }
  void merge(const LatencyHistogram& other);
  // Nothing recorded, the buckets kept.
  void clear();

  uint64_t count() const { return count_; }
  int64_t max_ns() const { return max_ns_; }
  // The time below which this fraction (0 to 1) of the operations took, by
  // nearest rank: the middle of its bucket, never beyond the longest time
  // recorded. 0 when nothing was recorded.
  int64_t percentile_ns(double fraction) const;
  // The shortest time, the mean and the standard deviation (over count - 1,
  // as fio gives it), each operation taken at its bucket's middle, as the
  // percentiles are: within the buckets' precision. 0 when nothing was recorded.
  int64_t min_ns() const;
  double mean_ns() const;
  double stddev_ns() const;

  // As a side file holds it: the count, the longest time and each bucket
  // that holds a count as its lowest time and the count,
  // "count/max/low:n,low:n". Empty when the text is no histogram.
  std::string text() const;
  static std::optional<LatencyHistogram> from_text(std::string_view text);

 private:
  static constexpr int64_t first_bucket = latency_buckets::bucket_of(lowest_ns);
  static constexpr int64_t last_bucket = latency_buckets::bucket_of(highest_ns);
  // The time the operations of bucket i are taken at.
  int64_t middle_ns(std::size_t i) const;

  std::vector<uint64_t> counts_;
  uint64_t count_ = 0;
  int64_t max_ns_ = 0;
};
