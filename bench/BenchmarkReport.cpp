/*
 * Extends the console reporter. ReportRuns prints each batch of runs as the console does, then
 * stores, under each benchmark's name, its adjusted real time in microseconds and its counter
 * values. A later run with the same name overwrites the entry. After the runs, figure looks these
 * entries up and printTarget prints one pass or miss line per comparison.
 */
#include "BenchmarkReport.h"

#include <cstdio>
#include <stdexcept>

void BenchmarkReport::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    Figure& figure = figures_[run.benchmark_name()];
    // Converts through the unit multipliers. A run in milliseconds with an adjusted real time of
    // 12.5 gives 12.5 * 1e6 / 1e3 = 12500 microseconds.
    figure.microseconds = run.GetAdjustedRealTime() *
                          benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond) /
                          benchmark::GetTimeUnitMultiplier(run.time_unit);
    for (const auto& [name, counter] : run.counters) {
      figure.counters[name] = counter.value;
    }
  }
}

const BenchmarkReport::Figure& BenchmarkReport::figure(const std::string& name) const {
  auto found = figures_.find(name);
  if (found == figures_.end()) {
    // Throws rather than returning an empty figure, so a name the caller mistypes stops the
    // report.
    throw std::runtime_error("no figure for " + name);
  }
  return found->second;
}

void BenchmarkReport::printTarget(const std::string& label, double value,
                                  const std::string& comparison, double target) {
  bool met = comparison == ">=" ? value >= target : value <= target;
  std::printf("%-58s %10.2f  (target %s %.1f)  %s\n", label.c_str(), value, comparison.c_str(),
              target, met ? "ok" : "MISSED");
}
