/*
 * Runs visor from start to finish. The settings come from the command line or from readForm, and
 * an OutputFile is created for them. Then the generator starts on its own thread and sends lines
 * through the mailbox's client end. receiveLines writes those lines to the file while
 * ProgressDisplay advances the bar and echoes them. After the end marker, the file is finished,
 * checked for an interruption and committed, and only then is the closing line shown. Once the
 * server end exists, each failure goes through fail, failOwn or stop: they discard the file and
 * close the server end before a report helper restores the console and writes the message.
 */
#include "frontend/driver.h"

#include <atomic>
#include <memory>
#include <string>

#include "channel/line_channel.h"
#include "frontend/entry_field.h"
#include "frontend/form.h"
#include "frontend/layout.h"
#include "frontend/progress.h"
#include "generator/generator_thread.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "save/output_file.h"

namespace visor {

namespace {

constexpr int exitFailure = 1;
// The wait given to each awaitClient call. Between tries, the loop checks whether the generator
// already ended and whether a stop was requested.
constexpr std::uint32_t connectPollMs = 50;

// Shared with the generator thread, which may outlive the run in tests.
struct GeneratorRun {
  UserSettings settings;
  std::atomic<bool> ended{false};
};

// Passes receiveLines' callbacks to the console. A stop counts as requested whenever
// console.stopRequest() is nonzero.
class ProgressDisplay final : public ReceiveDisplay {
 public:
  ProgressDisplay(Console& console, ProgressBar& bar) : console_(console), bar_(bar) {}
  void lineCounted(std::uint64_t lineCount) override { advanceProgress(console_, bar_, lineCount); }
  void lineAcknowledged(char* buffer, std::uint32_t count) override { echoLine(console_, buffer, count); }
  bool stopRequested() override { return console_.stopRequest() != 0; }

 private:
  Console& console_;
  ProgressBar& bar_;
};

// One line on standard error, once the terminal is the user's again.
void tell(const RunContext& context, std::string_view line) {
  // "%.*s" with the size is needed because a string_view need not end in a NUL.
  std::fprintf(context.errors, "visor: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(context.errors);
}

int report(const RunContext& context, std::string_view message, int exitCode) {
  // The console is restored first, so the message does not land inside the form.
  context.console.restore();
  tell(context, message);
  return exitCode;
}

// One of the tool's own four messages, on standard output as ever; the
// system's reason, when there is one, on a line of its own.
int reportOwn(const RunContext& context, std::string_view message, std::string_view subject, std::error_code reason,
              int exitCode) {
  context.console.restore();
  std::fprintf(context.output, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(context.output);
  // The second line appears only for a nonzero error code, for example "Standard output is not
  // open: " followed by the system's text for bad_file_descriptor.
  if (reason) tell(context, std::string(subject) + ": " + reason.message() + ".");
  return exitCode;
}

int reportStop(const RunContext& context, int exitCode) {
  context.console.restore();
  tell(context, "Stopped by " + interruptionName(exitCode) + "; " + std::string(layout::notWritten));
  return exitCode;
}

int askEntry(Console& console, Coord promptAt, std::string_view prompt, char* buffer, EntryKind kind) {
  writeAt(console, promptAt, prompt);
  console.showLine(prompt, LineUse::Transient);
  console.flushInput();  // keys typed before the prompt was shown do not count
  // Returns readNumberField's result: 1 when accepted, -1 to restart, -2 when aborted.
  return readNumberField(console, promptAt, buffer, kind);
}

}  // namespace

int readForm(const RunContext& context, UserSettings& settings) {
  Console& console = context.console;
  // Each pass clears and redraws the form and asks for all three entries again, so a restart from
  // any field begins again at the calibrating point.
  for (;;) {
    console.clearScreen();
    if (!console.outputAvailable())
      return reportOwn(context, "GetStdHandle error", "Standard output is not open",
                       std::make_error_code(std::errc::bad_file_descriptor), exitFailure);
    console.setCursorVisible(false);
    drawForm(console);
    int result = askEntry(console, layout::calibrationPromptAt, layout::calibrationPrompt, settings.calibrationText,
                          EntryKind::Calibration);
    // The next entry is asked only after the one before it was accepted.
    if (result >= 0)
      result = askEntry(console, layout::temperaturePromptAt, layout::temperaturePrompt, settings.temperatureText,
                        EntryKind::Temperature);
    if (result >= 0)
      result = askEntry(console, layout::speedPromptAt, layout::speedPrompt, settings.speedText, EntryKind::Speed);
    if (result >= 0) return 0;
    // Only -2 ends the form. A -1 falls through and the loop starts again.
    if (result == fieldAborted) {
      // An abort caused by an interruption returns its exit code; otherwise input has run out, and
      // the run ends with 1.
      if (int stop = console.stopRequest()) return reportStop(context, stop);
      return report(context, "The input ended before all three entries were given; no file was written.", exitFailure);
    }
  }
}

RunContext processRunContext(Console& console) {
  // The real console, file system, thread start and generator. `entries` stays empty, which means
  // the form is used.
  return RunContext{console, systemFileSystem(), startDetachedThread, generatorThread, stdout, stderr};
}

int runVisor(const RunContext& context) {
  Console& console = context.console;
  console.setTitle(layout::title);
  console.setCodePages(layout::codePage, layout::codePage);
  console.lockWindowStyle(layout::lockedWindowStyle);

  UserSettings settings;
  if (context.entries) {
    settings = *context.entries;
  } else {
    // Nobody should type three entries for a file that cannot be made; the
    // attempt is repeated, as the directory may change meanwhile.
    OutputFile probe(context.files, std::string(layout::outputFileName));
    if (!probe.create()) return report(context, probe.failure(), exitFailure);
    probe.discard();
    if (int exitCode = readForm(context, settings)) return exitCode;
  }

  OutputFile file(context.files, std::string(layout::outputFileName));
  if (!file.create()) return report(context, file.failure(), exitFailure);

  // nullptr when two instances already exist. Nothing is open yet, so there is nothing to discard.
  MailboxEnd* server = createServerEnd();
  if (server == nullptr) return reportOwn(context, "Cannot create named pipe.", {}, {}, exitFailure);
  // From here on every way out closes the server end, so that a generator
  // still sending finds the channel gone and finishes instead of waiting.
  auto fail = [&](std::string_view message) {
    file.discard();
    closeEnd(server);
    return report(context, message, exitFailure);
  };
  auto failOwn = [&](std::string_view message, std::string_view subject, std::error_code reason) {
    file.discard();
    closeEnd(server);
    return reportOwn(context, message, subject, reason, exitFailure);
  };
  auto stop = [&](int exitCode) {
    file.discard();
    closeEnd(server);
    return reportStop(context, exitCode);
  };

  auto run = std::make_shared<GeneratorRun>();
  run->settings = settings;
  auto generator = context.generator;
  // The lambda keeps its own copy of the shared_ptr, so `run` outlives an early return here. The
  // generator's return value is not used, and `ended` is set right after the generator returns.
  if (std::error_code error = context.startThread([run, generator] {
        generator(run->settings);
        run->ended.store(true);
      }))
    return failOwn("Cannot create thread.", "The generator thread cannot be started", error);

  // A generator that ends without ever opening the client end makes the run fail with "Cannot open
  // pipe.".
  while (!awaitClient(server, connectPollMs)) {
    if (run->ended.load()) return failOwn("Cannot open pipe.", {}, {});
    if (int exitCode = console.stopRequest()) return stop(exitCode);
  }

  ProgressBar bar;
  initProgressBar(bar);
  // Keys still waiting from before are dropped before receiving starts.
  console.flushInput();
  ProgressDisplay display(console, bar);
  std::uint64_t lineCount = 0;
  switch (receiveLines(server, file, display, lineCount)) {
    case ReceiveEnd::EndMarker: break;
    case ReceiveEnd::Broken:
      return fail("The generator stopped before the end of the program; dagoma0.g was not written.");
    // The stop's own exit code becomes the run's exit code.
    case ReceiveEnd::Stopped: return stop(console.stopRequest());
    case ReceiveEnd::FileFailed: return fail(file.failure());
  }

  closeProgressBar(console, bar);
  // The end marker's line is acknowledged only after the bar is closed, which lets the generator
  // finish.
  acknowledge(server);
  if (!file.finish()) return fail(file.failure());
  // An interruption that came during the sync still keeps the earlier file.
  if (int exitCode = console.stopRequest()) return stop(exitCode);
  // The file is committed only after finish and the stop check. After this point a stop no longer
  // discards the file; it is reported at the end as a stop on a complete file.
  if (!file.commit()) return fail(file.failure());
  writeAt(console, layout::closingAt, layout::closing);
  console.showLine(layout::closing, LineUse::Kept);
  // The client is disconnected before the server end is closed.
  disconnectClient(server);
  closeEnd(server);

  // Only the form waits for a key; entries given as arguments end without one.
  if (!context.entries) {
    console.showLine(layout::keyPrompt, LineUse::Transient);
    console.waitForKey();
  }
  // The exit code is 0 unless a stop came in after the commit, and even then the file is complete.
  int exitCode = console.stopRequest();
  console.restore();
  if (exitCode != 0) tell(context, "Stopped by " + interruptionName(exitCode) + " at the end; dagoma0.g is complete.");
  if (!file.note().empty()) tell(context, file.note());
  return exitCode;
}

}  // namespace visor
