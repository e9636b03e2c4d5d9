/*
 * Keeps each benchmark family's throughput as runs are reported, then prints the measured family's
 * rate as a share of the limit's; ReportRuns must have run before PrintRatio has anything to
 * print.
 */
#include "ratio_reporter.h"

#include <cstdio>

namespace zar::bench {

TRatioReporter::TRatioReporter(std::string measured, std::string limit)
    : measured_(std::move(measured)), limit_(std::move(limit)) {}

void TRatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const auto rate = run.counters.find("bytes_per_second");
    // Runs without a bytes_per_second counter, or with an error, never set a rate.
    if (rate == run.counters.end() || run.error_occurred) continue;
    const std::string family = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (median) {
      rates_[family] = rate->second.value;
      haveMedian_[family] = true;
    } else if (run.run_type == Run::RT_Iteration && !haveMedian_[family]) {
      rates_[family] = rate->second.value;
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

bool TRatioReporter::PrintRatio() const {
  const auto measured = rates_.find(measured_);
  const auto limit = rates_.find(limit_);
  // A zero limit rate returns false rather than dividing by zero; for example, 900 MB/s against
  // 1000 MB/s prints a ratio of 0.900.
  if (measured == rates_.end() || limit == rates_.end() || limit->second <= 0) return false;
  std::printf("\n%s: %.1f MB/s, %s: %.1f MB/s, ratio %.3f (goal: at least 0.9)\n", measured_.c_str(),
              measured->second / 1e6, limit_.c_str(), limit->second / 1e6, measured->second / limit->second);
  return true;
}

}  // namespace zar::bench
