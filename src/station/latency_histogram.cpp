/*
 * Turns the bucket counters into a minimum, mean, deviation and percentiles, merges histograms,
 * and writes and reads them as text. The statistics walk the counters from the shortest time up
 * and take each operation at middle_ns, so they agree with one another. Recording, merging and
 * parsing raise a bucket and count_ together; percentile_ns and clear rely on count_ being the sum
 * of the buckets.
 */
#include "station/latency_histogram.h"

#include <algorithm>
#include <charconv>
#include <cmath>

using latency_buckets::bucket_low;
using latency_buckets::bucket_of;
using latency_buckets::bucket_width;

namespace {

// One unsigned number at the start of the text, taken off it.
template <typename Number>
bool take_number(std::string_view& text, Number& number) {
  // For a signed type a minus sign is accepted here; from_text's range checks turn negative times
  // away.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool take_char(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

}  // namespace

// With these limits the buckets run from 378 to 3770, so 3393 counters start at zero, and index 0
// stands for bucket 378.
LatencyHistogram::LatencyHistogram() : counts_(static_cast<std::size_t>(last_bucket - first_bucket + 1)) {}

void LatencyHistogram::merge(const LatencyHistogram& other) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] += other.counts_[i];
  count_ += other.count_;
  max_ns_ = std::max(max_ns_, other.max_ns_);
}

void LatencyHistogram::clear() {
  // A count of zero means that the buckets are zero too, so an unused histogram skips the fill.
  if (count_ == 0) return;
  std::fill(counts_.begin(), counts_.end(), 0);
  count_ = 0;
  max_ns_ = 0;
}

int64_t LatencyHistogram::middle_ns(std::size_t i) const {
  const int64_t bucket = first_bucket + static_cast<int64_t>(i);
  // The bucket of 1000 ns is 4 ns wide, so its middle is 1002; if 1000 is the longest time
  // recorded, the cap gives 1000 and no statistic exceeds the maximum.
  return std::min(bucket_low(bucket) + bucket_width(bucket) / 2, max_ns_);
}

int64_t LatencyHistogram::min_ns() const {
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] > 0) return middle_ns(i);
  }
  return 0;
}

double LatencyHistogram::mean_ns() const {
  if (count_ == 0) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] > 0) sum += static_cast<double>(counts_[i]) * static_cast<double>(middle_ns(i));
  }
  return sum / static_cast<double>(count_);
}

double LatencyHistogram::stddev_ns() const {
  if (count_ < 2) return 0.0;
  const double mean = mean_ns();
  double squares = 0.0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] == 0) continue;
    const double apart = static_cast<double>(middle_ns(i)) - mean;
    squares += static_cast<double>(counts_[i]) * apart * apart;
  }
  // Dividing by count - 1 is why fewer than two operations return 0 above.
  return std::sqrt(squares / static_cast<double>(count_ - 1));
}

int64_t LatencyHistogram::percentile_ns(double fraction) const {
  if (count_ == 0) return 0;
  // Of 10 operations, 0.99 wants 9.9, rounded up to the 10th; a fraction of 0 would give rank 0,
  // which the next line raises to the first.
  const double wanted = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_));
  const uint64_t rank = std::max<uint64_t>(1, static_cast<uint64_t>(wanted));
  uint64_t seen = 0;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    if (seen >= rank) return middle_ns(i);
  }
  return max_ns_;
}

std::string LatencyHistogram::text() const {
  std::string out = std::to_string(count_) + "/" + std::to_string(max_ns_) + "/";
  bool first = true;
  for (std::size_t i = 0; i < counts_.size(); ++i) {
    if (counts_[i] == 0) continue;
    if (!first) out += ',';
    first = false;
    out += std::to_string(bucket_low(first_bucket + static_cast<int64_t>(i))) + ":" + std::to_string(counts_[i]);
  }
  return out;
}

std::optional<LatencyHistogram> LatencyHistogram::from_text(std::string_view text) {
  LatencyHistogram histogram;
  uint64_t count = 0;
  if (!take_number(text, count) || !take_char(text, '/') || !take_number(text, histogram.max_ns_) ||
      !take_char(text, '/')) {
    return std::nullopt;
  }
  while (!text.empty()) {
    int64_t low = 0;
    uint64_t n = 0;
    if (!take_number(text, low) || !take_char(text, ':') || !take_number(text, n)) return std::nullopt;
    // A comma must be followed by another bucket, so a trailing comma is refused.
    if (!text.empty() && (!take_char(text, ',') || text.empty())) return std::nullopt;
    // Only a bucket's own lowest time names it.
    if (low < lowest_ns || low > highest_ns || bucket_low(bucket_of(low)) != low) return std::nullopt;
    // A bucket named twice has its counts added up.
    histogram.counts_[static_cast<std::size_t>(bucket_of(low) - first_bucket)] += n;
    histogram.count_ += n;
  }
  // The stated count must equal the sum of the buckets, which exposes text that lost some of them;
  // "0/0/" is a valid empty histogram.
  const bool sound = histogram.count_ == count && histogram.max_ns_ >= 0 && histogram.max_ns_ <= highest_ns &&
                     (count == 0 || histogram.max_ns_ >= lowest_ns);
  if (!sound) return std::nullopt;
  return histogram;
}
