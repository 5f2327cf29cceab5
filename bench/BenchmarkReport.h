#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Prints every run as the console does and keeps each one's time and
// counters, so that ratios between runs of the same process can be printed
// at the end.
class BenchmarkReport : public benchmark::ConsoleReporter {
public:
  struct Figure {
    double microseconds = 0;
    std::map<std::string, double> counters;
  };

  void ReportRuns(const std::vector<Run>& runs) override;
  bool has(const std::string& name) const { return figures_.count(name) != 0; }
  const Figure& figure(const std::string& name) const;

  // One line: "<label>: <value> (target <comparison> <target>) ok|MISSED".
  static void printTarget(const std::string& label, double value, const std::string& comparison,
                          double target);

private:
  std::map<std::string, Figure> figures_;
};
