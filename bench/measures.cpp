/*
 * Implements the timed measures, each doing one run's worth of lines and returning its wall time
 * in seconds. The direct file drives the generator straight into an OutputFile through FileSink,
 * while the complete runs hand runVisor a scripted MemoryConsole and either the system or a
 * discarding file system. The channel runs pair a sender thread on a client end with receiveLines
 * on the server end. Blocking waits are voluntary context switches counted before and after,
 * scaled to a rate per 10,000 lines; with stalls, the receiver sleeps once at the first mark and
 * the sender once at the second.
 */
#include "bench/measures.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "channel/line_channel.h"
#include "frontend/driver.h"
#include "generator/generator.h"
#include "generator/generator_thread.h"
#include "platform/address_wait.h"
#include "platform/process_usage.h"
#include "platform/thread.h"
#include "save/output_file.h"
#include "support/memory_console.h"

namespace visor::bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Appends every line to a file, as the receiving loop does, without a channel.
class FileSink final : public LineSink {
 public:
  explicit FileSink(OutputFile& file) : file_(file) {}
  // Always answers true, so generation goes on after a failed append; append is still called each
  // time, and ok_, once false, stays false.
  bool sendLine(const char* text, std::size_t length) override {
    ok_ = file_.append(text, length) && ok_;
    return true;
  }
  bool ok() const { return ok_; }

 private:
  OutputFile& file_;
  bool ok_ = true;
};

// Takes every byte and keeps none, so the channel's cost stands alone.
class DiscardingFileSystem final : public FileSystem {
 public:
  // Every operation succeeds, and write reports all its bytes as written, so the output file never
  // sees an error and nothing reaches the disk.
  SaveTarget inspect(const std::string& name) override {
    SaveTarget target;
    target.name = name;
    return target;
  }
  void release(SaveTarget&) override {}
  std::error_code createUnique(const SaveTarget&, std::string& name, Handle& handle) override {
    name = "discarded";
    handle = 0;
    return {};
  }
  IdentityLoss carryIdentity(Handle, const SaveTarget&, unsigned) override { return {}; }
  std::error_code write(Handle, const char*, std::size_t size, std::size_t& written) override {
    written = size;
    return {};
  }
  std::error_code sync(Handle) override { return {}; }
  std::error_code close(Handle) override { return {}; }
  std::error_code replace(const SaveTarget&, const std::string&) override { return {}; }
  std::error_code remove(const SaveTarget&, const std::string&) override { return {}; }
};

// Where a run with stalls takes its counts: before the first line, at a
// third, at two thirds and after the last.
constexpr std::uint64_t stallAt[2] = {expectedLineCount / 3, expectedLineCount * 2 / 3};
constexpr auto stallTime = std::chrono::milliseconds(50);

using SwitchMarks = std::array<std::uint64_t, 4>;

class NoDisplay final : public ReceiveDisplay {
 public:
  // With `marks`, stalls at the first mark and notes the receiver's
  // voluntary context switches at each.
  explicit NoDisplay(SwitchMarks* marks = nullptr) : marks_(marks) {}
  // The count is taken before the sleep, so the sleep's own switch falls into the part after the
  // receiver's stall.
  void lineCounted(std::uint64_t lineCount) override {
    if (marks_ == nullptr || (lineCount != stallAt[0] && lineCount != stallAt[1])) return;
    (*marks_)[lineCount == stallAt[0] ? 1 : 2] = threadContextSwitches().voluntary;
    if (lineCount == stallAt[0]) std::this_thread::sleep_for(stallTime);
  }
  void lineAcknowledged(char*, std::uint32_t) override {}
  // Never stops, so a run ends only at the end marker or a broken channel.
  bool stopRequested() override { return false; }

 private:
  SwitchMarks* marks_;
};

// For example, 30 waits over 600,000 lines give 0.5.
double perTenThousand(std::uint64_t waits, std::uint64_t lines) {
  return static_cast<double>(waits) * 10000.0 / static_cast<double>(lines);
}

void require(bool condition, const char* what) {
  if (!condition) throw std::runtime_error(what);
}

// Counts the whole process's voluntary switches, so every thread the driver starts is included; on
// a failed run require throws and blockingWaits is left untouched.
double runDriver(const UserSettings& settings, FileSystem& files, double& blockingWaits) {
  MemoryConsole console;
  // Each entry is followed by a newline so that the form takes it as typed in.
  for (const char* entry : {settings.calibrationText, settings.temperatureText, settings.speedText})
    console.typeLater(std::string(entry) + "\n");
  console.typeLater("x");  // the key that ends the run
  RunContext context{console, files, startDetachedThread, generatorThread, stderr, stderr};
  const std::uint64_t waitsBefore = processContextSwitches().voluntary;
  auto start = Clock::now();
  int exitCode = runVisor(context);
  double seconds = secondsSince(start);
  require(exitCode == 0, "the complete run failed");
  blockingWaits = perTenThousand(processContextSwitches().voluntary - waitsBefore, expectedLineCount);
  return seconds;
}

}  // namespace

// Odd values are this thread's hand-over for line i and even values the partner's reply, so each
// side waits for one exact value: for i = 0 this side stores 1, the partner sees 1 and stores 2.
// The timer also covers starting and joining the thread.
double referenceRoundTrips() {
  std::atomic<std::uint64_t> turn{0};
  auto start = Clock::now();
  std::thread partner([&turn] {
    for (std::uint64_t i = 0; i < expectedLineCount; ++i) {
      while (turn.load(std::memory_order_acquire) != 2 * i + 1) cpuRelax();
      turn.store(2 * i + 2, std::memory_order_release);
    }
  });
  for (std::uint64_t i = 0; i < expectedLineCount; ++i) {
    turn.store(2 * i + 1, std::memory_order_release);
    while (turn.load(std::memory_order_acquire) != 2 * i + 2) cpuRelax();
  }
  partner.join();
  return secondsSince(start);
}

double directFile(const UserSettings& settings, const char* fileName) {
  auto start = Clock::now();
  auto file = std::make_unique<OutputFile>(systemFileSystem(), fileName);
  require(file->create(), "the direct file cannot be created");
  FileSink sink(*file);
  auto generator = std::make_unique<Generator>(makeGenerator(settings, sink));
  sendStartupSequence(*generator);
  runBasePhase(*generator);
  runBandPhase(*generator);
  sendClosingSequence(*generator);
  // When an append failed, sink.ok() is false and commit is not attempted.
  require(sink.ok() && file->commit(), "the direct file cannot be written");
  return secondsSince(start);
}

double completeRun(const UserSettings& settings, double& blockingWaits) {
  return runDriver(settings, systemFileSystem(), blockingWaits);
}

double completeRunNoFile(const UserSettings& settings, double& blockingWaits) {
  // Lives on this frame for the whole call, since runDriver returns only after the run has
  // finished.
  DiscardingFileSystem discarding;
  return runDriver(settings, discarding, blockingWaits);
}

namespace {

// The channel alone, with stalls when asked; the voluntary context switches
// of both sides summed at each mark go to `marks`.
double channelRun(bool stalls, SwitchMarks& marks) {
  static constexpr char line[] = "G1 E213.118\n";
  SwitchMarks senderMarks{};
  SwitchMarks receiverMarks{};
  auto start = Clock::now();
  MailboxEnd* server = createServerEnd();
  require(server != nullptr, "no server end");
  // The sender counts from 1, so at a mark its i equals the receiver's lineCount for the same
  // line, and both sides' counts split the run at one place.
  std::thread sender([&senderMarks, stalls] {
    MailboxEnd* handle = openClientEnd();
    // Without a client end, awaitClient gives up after 5000 ms, the end is Broken and require
    // throws.
    if (handle == nullptr) return;
    ClientEnd client(handle);
    senderMarks[0] = threadContextSwitches().voluntary;
    for (std::uint64_t i = 1; i <= expectedLineCount; ++i) {
      if (stalls && (i == stallAt[0] || i == stallAt[1])) {
        senderMarks[i == stallAt[0] ? 1 : 2] = threadContextSwitches().voluntary;
        if (i == stallAt[1]) std::this_thread::sleep_for(stallTime);
      }
      client.sendLine(line, sizeof line - 1);
    }
    // receiveLines returns on this marker without acknowledging it; the acknowledge below releases
    // the sender, which still waits for it.
    client.sendLine("-EOT-", 5);
    senderMarks[3] = threadContextSwitches().voluntary;
    closeEnd(handle);
  });
  bool connected = awaitClient(server, 5000);
  receiverMarks[0] = threadContextSwitches().voluntary;
  DiscardingFileSystem discarding;
  OutputFile file(discarding, "channel.g");
  file.create();
  NoDisplay display(stalls ? &receiverMarks : nullptr);
  std::uint64_t lineCount = 0;
  ReceiveEnd end = connected ? receiveLines(server, file, display, lineCount) : ReceiveEnd::Broken;
  acknowledge(server);
  receiverMarks[3] = threadContextSwitches().voluntary;
  // Joined before require can throw, so an exception never destroys a joinable thread.
  sender.join();
  disconnectClient(server);
  closeEnd(server);
  require(end == ReceiveEnd::EndMarker && lineCount == expectedLineCount, "the channel lost lines");
  double seconds = secondsSince(start);
  // Each mark becomes the sum of both sides' switches at that point.
  for (std::size_t i = 0; i < marks.size(); ++i) marks[i] = senderMarks[i] + receiverMarks[i];
  return seconds;
}

}  // namespace

double channelAlone(double& blockingWaits) {
  SwitchMarks marks{};
  double seconds = channelRun(false, marks);
  blockingWaits = perTenThousand(marks[3] - marks[0], expectedLineCount);
  return seconds;
}

double channelWithStalls(StallRates& rates) {
  SwitchMarks marks{};
  double seconds = channelRun(true, marks);
  // Each part's switches are divided by that part's own line count, so the three rates compare
  // although the parts differ in length.
  rates.before = perTenThousand(marks[1] - marks[0], stallAt[0]);
  rates.between = perTenThousand(marks[2] - marks[1], stallAt[1] - stallAt[0]);
  rates.after = perTenThousand(marks[3] - marks[2], expectedLineCount - stallAt[1]);
  return seconds;
}

}  // namespace visor::bench
