// Measures what a complete run costs against what its parts cost at the same
// moment, since the exchanges between two cores swing by a factor of four
// from minute to minute on shared machines.
//
// usage: visor_bench [--runs N] [--only LETTERS]
//   --runs N        repetitions of each measure (default 5); medians and
//                   worst repetitions reported
//   --only LETTERS  a subset of the measures r, a, b, c, d, s (default all)
// Its files go to a scratch directory made in the current one, on the
// same disk as people's runs, and removed at the end: a dagoma0.g of the
// user's beside it stays as it was.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/measures.h"
#include "generator/generator.h"
#include "platform/process_usage.h"

namespace visor::bench {
namespace {

constexpr const char* directFileName = "direct.g";
constexpr const char* runFileName = "dagoma0.g";

struct Measure {
  char letter;
  const char* what;
  std::function<double()> run;
  std::vector<double> seconds;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool sameBytes(const char* first, const char* second) {
  std::ifstream a(first, std::ios::binary);
  std::ifstream b(second, std::ios::binary);
  std::vector<char> bufferA(1 << 16), bufferB(1 << 16);
  while (a && b) {
    a.read(bufferA.data(), static_cast<std::streamsize>(bufferA.size()));
    b.read(bufferB.data(), static_cast<std::streamsize>(bufferB.size()));
    if (a.gcount() != b.gcount() || !std::equal(bufferA.begin(), bufferA.begin() + a.gcount(), bufferB.begin()))
      return false;
  }
  return a.eof() && b.eof();
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

int run(int runs, std::string_view only) {
  UserSettings settings;
  std::strcpy(settings.calibrationText, "0.3");
  std::strcpy(settings.temperatureText, "210");
  std::strcpy(settings.speedText, "230");

  std::vector<double> quietRates;
  std::vector<double> runRates;
  std::vector<double> noFileRates;
  std::vector<StallRates> stallRates;
  std::vector<Measure> measures = {
      {'r', "(r) reference: atomic round trips", referenceRoundTrips, {}},
      {'a', "(a) floor: file generated directly", [&] { return directFile(settings, directFileName); }, {}},
      {'b',
       "(b) complete run: driver, channel, display, file",
       [&] { return completeRun(settings, runRates.emplace_back()); },
       {}},
      {'c', "(c) line channel alone", [&] { return channelAlone(quietRates.emplace_back()); }, {}},
      {'d',
       "(d) as (b), into a file that keeps nothing",
       [&] { return completeRunNoFile(settings, noFileRates.emplace_back()); },
       {}},
      {'s',
       "(s) line channel, each side stalled 50 ms once",
       [&] { return channelWithStalls(stallRates.emplace_back()); },
       {}},
  };
  std::erase_if(measures, [&](const Measure& m) { return only.find(m.letter) == std::string_view::npos; });
  if (measures.empty()) {
    std::fprintf(stderr, "visor_bench: --only takes letters from r, a, b, c, d, s\n");
    return 2;
  }

  std::printf("%llu lines a run, entries 0.3 / 210 / 230, %d repetitions, %u hardware threads\n",
              static_cast<unsigned long long>(expectedLineCount), runs, std::thread::hardware_concurrency());
  std::fflush(stdout);
  // Interleaved, so that a swing of the machine touches every measure alike.
  for (int repetition = 0; repetition < runs; ++repetition) {
    std::printf("repetition %d:", repetition + 1);
    for (Measure& measure : measures) {
      measure.seconds.push_back(measure.run());
      std::printf("  %c %.3f s", measure.letter, measure.seconds.back());
      std::fflush(stdout);
    }
    std::printf("\n");
  }

  auto find = [&](char letter) -> const Measure* {
    for (const Measure& m : measures)
      if (m.letter == letter) return &m;
    return nullptr;
  };
  const Measure* direct = find('a');
  const Measure* complete = find('b');
  if (direct && complete && !sameBytes(directFileName, runFileName)) {
    std::fprintf(stderr, "visor_bench: the direct file and the run's file differ\n");
    return 1;
  }

  std::printf("\n%-50s %9s %9s %9s %11s\n", "measure", "median s", "worst s", "best s", "lines/s");
  for (const Measure& m : measures) {
    double middle = median(m.seconds);
    std::printf("%-50s %9.3f %9.3f %9.3f %11.0f\n", m.what, middle,
                *std::max_element(m.seconds.begin(), m.seconds.end()),
                *std::min_element(m.seconds.begin(), m.seconds.end()), static_cast<double>(expectedLineCount) / middle);
  }
  std::printf("\n");
  const Measure* reference = find('r');
  const Measure* channel = find('c');
  if (reference && channel) {
    // Also per repetition: the exchanges' own cost swings from one minute
    // to the next, and a repetition measures both at the same moment.
    std::vector<double> ratios;
    for (std::size_t i = 0; i < channel->seconds.size(); ++i)
      ratios.push_back(channel->seconds[i] / reference->seconds[i]);
    double ratio = median(channel->seconds) / median(reference->seconds);
    std::printf("c / r        %6.2f    median of the repetitions' own: %.2f; goal at most 1.30: %s\n", ratio,
                median(ratios), verdict(ratio <= 1.3));
  }
  if (direct && complete && channel) {
    double parts = median(direct->seconds) + median(channel->seconds);
    double whole = median(complete->seconds);
    std::printf("b / (a + c)  %6.2f    b - (a + c) = %.3f s, goal at most 0.15 s: %s\n", whole / parts, whole - parts,
                verdict(whole - parts <= 0.15));
  }
  if (direct && complete && reference) {
    double bound = median(direct->seconds) + median(reference->seconds);
    std::printf("b / (a + r)  %6.2f    the run against generation alone plus bare round trips, goal at most 1.4: %s\n",
                median(complete->seconds) / bound, verdict(median(complete->seconds) <= 1.4 * bound));
  }
  if (!runRates.empty() || !noFileRates.empty()) {
    // What the file adds: a run whose two threads lose a CPU to a third,
    // the kernel writing the file back among them, hands over by sleeping.
    std::printf("blocking waits per 10,000 lines of the whole run, in each repetition:\n ");
    for (std::size_t i = 0; i < std::max(runRates.size(), noFileRates.size()); ++i) {
      if (i < runRates.size()) std::printf("  (b) %.2f", runRates[i]);
      if (i < noFileRates.size()) std::printf("  (d) %.2f", noFileRates[i]);
    }
    std::printf("\n");
  }
  if (!quietRates.empty() || !stallRates.empty()) {
    // A channel whose sides sleep at every exchange shows here as thousands
    // of blocking waits per 10,000 lines instead of a few; the bar is the
    // quiet runs' own: one per 100 lines.
    constexpr double bar = 100;
    bool met = true;
    auto show = [&](double rate) {
      met = met && rate <= bar;
      std::printf(" %9.2f", rate);
    };
    std::printf("blocking waits per 10,000 lines, in each repetition:\n");
    for (std::size_t i = 0; i < std::max(quietRates.size(), stallRates.size()); ++i) {
      std::printf("  ");
      if (i < quietRates.size()) {
        std::printf("(c)");
        show(quietRates[i]);
      }
      if (i < stallRates.size()) {
        std::printf("   (s) before the stalls, after the receiver's, after the sender's:");
        show(stallRates[i].before);
        show(stallRates[i].between);
        show(stallRates[i].after);
      }
      std::printf("\n");
    }
    std::printf("  goal: at most %.0f everywhere, after the stalls too: %s\n", bar, verdict(met));
  }
  double mebibytes = static_cast<double>(peakResidentBytes()) / (1024.0 * 1024.0);
  std::printf("peak resident memory of this process: %.1f MiB, goal at most 16 MiB: %s\n", mebibytes,
              verdict(mebibytes <= 16.0));
  return 0;
}

}  // namespace
}  // namespace visor::bench

int main(int argc, char** argv) {
  int runs = 5;
  std::string only = "rabcds";
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) {
      runs = std::atoi(argv[++i]);
    } else if (argument == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: visor_bench [--runs N] [--only LETTERS from rabcds]\n");
      return 2;
    }
  }
  if (runs < 1) {
    std::fprintf(stderr, "visor_bench: --runs needs a number of at least 1\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path home = fs::current_path();
  fs::path scratch = home / ("visor_bench-" + std::to_string(std::random_device{}()));
  int exitCode = 1;
  try {
    fs::create_directory(scratch);
    fs::current_path(scratch);
    exitCode = visor::bench::run(runs, only);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "visor_bench: %s\n", failure.what());
  }
  std::error_code ignored;
  fs::current_path(home, ignored);
  fs::remove_all(scratch, ignored);
  return exitCode;
}
