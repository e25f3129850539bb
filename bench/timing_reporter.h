// Google Benchmark's console table, plus each case's mean real time kept by name, so that a benchmark program can
// print its figures against the baseline measured in the same run once every case has run.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qbbench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  using Summary = std::function<void(const TimingReporter&)>;

  // summary runs after the table, when every case has been measured.
  explicit TimingReporter(Summary summary = {}) : summary_(std::move(summary)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Time& t = times_[run.run_name.function_name];
      t.sum += run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      ++t.count;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    if (summary_) summary_(*this);
  }

  // Mean real time of one iteration of the case in nanoseconds (repetitions averaged); 0 when it did not run.
  double Nanoseconds(const std::string& name) const {
    const auto it = times_.find(name);
    return it == times_.end() || it->second.count == 0 ? 0 : it->second.sum / it->second.count;
  }

 private:
  struct Time {
    double sum = 0;
    int count = 0;
  };
  std::map<std::string, Time> times_;
  Summary summary_;
};

}  // namespace qbbench
