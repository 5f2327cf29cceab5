// How fast the host takes the platform's events, through its own event path:
// the built app-host reads them from its standard input, one a line, as it
// does on this machine. Opened URLs and web links are measured side by side
// in the same run, each beside a launch without events, so that the time of
// the events alone can be compared.

#include "BenchmarkReport.h"

#include "platform/DeviceProcess.h"
#include "platform/TemporaryDevice.h"

#include <cstdio>
#include <string>

namespace {

constexpr int EventCount = 20000;

// An application that shows one text and listens to nothing.
constexpr const char* QuietScript =
    R"(host.registerEntry("main", function () { return "ready"; });)";

void runHost(benchmark::State& state, const std::string& input) {
  platform::TemporaryDevice device(platform::TemporaryDevice::defaultInfo(), QuietScript);
  for (auto _ : state) {
    auto outcome = platform::DeviceProcess::run(APP_HOST_PATH, device, input);
    if (outcome.exitStatus != 0) {
      state.SkipWithError(("app-host failed: " + outcome.error).c_str());
      return;
    }
  }
}

void Launch(benchmark::State& state) {
  runHost(state, "");
}

void Events(benchmark::State& state, const std::string& line) {
  std::string input;
  for (int i = 0; i < EventCount; ++i) {
    input += line + "\n";
  }
  runHost(state, input);
  state.counters["events"] = EventCount;
}

} // namespace

BENCHMARK(Launch)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, OpenURL, "open-url demo://item/7")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Events, WebLink,
                  "continue-activity NSUserActivityTypeBrowsingWeb https://example.com/item/7")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchmarkReport report;
  benchmark::RunSpecifiedBenchmarks(&report);

  // A filtered run prints only its own figures.
  const std::string launch = "Launch/iterations:5/real_time";
  const std::string openURL = "Events/OpenURL/iterations:3/real_time";
  const std::string webLink = "Events/WebLink/iterations:3/real_time";
  if (!report.has(launch) || !report.has(openURL) || !report.has(webLink)) {
    return 0;
  }
  auto eventsAlone = [&](const std::string& name) {
    return report.figure(name).microseconds - report.figure(launch).microseconds;
  };
  std::printf("\nTargets (each figure and its ratio from this run):\n");
  BenchmarkReport::printTarget("20,000 web links: time over 20,000 opened URLs",
                               eventsAlone(webLink) / eventsAlone(openURL), "<=", 3);
  std::printf("  web links %.0f ms, opened URLs %.0f ms, launch alone %.0f ms\n",
              eventsAlone(webLink) / 1000, eventsAlone(openURL) / 1000,
              report.figure(launch).microseconds / 1000);
  return 0;
}
