#pragma once
// Console output as usual, then the reader's throughput as a share of the plain loop's.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zar::bench {

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // The benchmark measured against (numerator), and the limit it is measured against.
  TRatioReporter(std::string measured, std::string limit);
  void ReportRuns(const std::vector<Run>& runs) override;
  // Prints "<measured> / <limit> = r" from the median runs (or the last one); false
  // when either did not run.
  bool PrintRatio() const;

 private:
  std::string measured_;
  std::string limit_;
  std::map<std::string, double> rates_;  // bytes per second by benchmark family
  std::map<std::string, bool> haveMedian_;
};

}  // namespace zar::bench
