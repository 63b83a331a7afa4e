/*
 * Runs runVisor end to end against an in-memory console and file system. The generator runs on a
 * thread started through RunContext, and the test thread then checks the file left behind, the
 * screen, the shown lines, the exit code and what reaches the two temporary files passed as
 * standard output and standard error. DriverRun holds one run's parts. A test queues typed entries
 * and keys, sets failure hooks on the file system or console, then calls go. Each generator
 * function opens the client end of the mailbox the driver serves, sends sequences through a
 * Generator and closes it. generatorOpened lets a test hold the driver back until the client
 * exists.
 */
#include "frontend/driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "channel/line_channel.h"
#include "generator/generator.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/memory_console.h"
#include "support/memory_file_system.h"

namespace visor {
namespace {

using testing::MemoryFileSystem;

// Atomic because the generator thread sets it while the starting thread spins on it.
std::atomic<bool> generatorOpened{false};

// The start-up and closing sequences only: what the run carries does not
// matter here, only how the run goes.
int shortGenerator(const UserSettings& settings) {
  MailboxEnd* handle = openClientEnd();
  // Returns -1 without connecting when no server end exists.
  if (handle == nullptr) return -1;
  generatorOpened = true;
  ClientEnd client(handle);
  Generator generator = makeGenerator(settings, client);
  sendStartupSequence(generator);
  sendClosingSequence(generator);
  // Sent last; without it the driver treats the run as broken, as brokenGenerator shows.
  sendEndMarker(generator);
  closeEnd(handle);
  return 0;
}

// Sends two lines and goes away without the end marker.
int brokenGenerator(const UserSettings& settings) {
  // Opened without a null check; its one case always has the driver's server end present.
  MailboxEnd* handle = openClientEnd();
  ClientEnd client(handle);
  Generator generator = makeGenerator(settings, client);
  sendStartupSequence(generator);
  // Closes right after the start-up sequence, so the receiver sees a gone end before any end
  // marker.
  closeEnd(handle);
  return 0;
}

// Starts the generator and returns only once it has opened its end, so
// that the driver's connection wait finds the client already there.
std::error_code startAndWaitForOpen(std::function<void()> body) {
  generatorOpened = false;
  // On failure it returns at once, since the flag would never be set and the loop below would spin
  // forever.
  if (std::error_code error = startDetachedThread(std::move(body))) return error;
  while (!generatorOpened) std::this_thread::yield();
  return {};
}

std::string readAll(std::FILE* stream) {
  // Writes leave the position at the end; rewinding lets the whole stream be read back.
  std::rewind(stream);
  std::string text;
  for (int c; (c = std::fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct DriverRun {
  MemoryConsole console;
  MemoryFileSystem files;
  std::FILE* standardOutput = std::tmpfile();
  std::FILE* standardError = std::tmpfile();
  // Tests replace startThread, generator and entries in this context to steer the run.
  RunContext context{console, files, startDetachedThread, shortGenerator, standardOutput, standardError};
  int exitCode = 0;

  ~DriverRun() {
    std::fclose(standardOutput);
    std::fclose(standardError);
  }
  // Runs the whole program on the test thread; the generator runs on the thread started through
  // the context.
  void go() { exitCode = runVisor(context); }
  // Each entry typed once its prompt is on the screen.
  void answer(std::initializer_list<std::string_view> entries) {
    // The newline ends each entry as Enter would.
    for (std::string_view entry : entries) console.typeLater(std::string(entry) + "\n");
  }
  std::string output() { return readAll(standardOutput); }
  std::string errors() { return readAll(standardError); }
};

// The file shortGenerator produces for the entries 0.3, 210 and 230: the calibrating point appears
// as Z0.300 and the temperature in both S210 commands. F600 does not come from the speed, since
// the later run with speed 80 starts the same way.
const std::string shortProgram =
    "G90\nG1 F600 X-70.000 Y72.000 Z0.300\nM106 S210\nM109 S210\nM106 S0\nM109 S0\nG92 E0.0\nG28\n";

TEST(Driver, ACompleteRun) {
  DriverRun run;
  run.answer({"0.3", "210", "230"});
  // The key that answers the final "Press any key to end." wait.
  run.console.typeLater("x");
  run.go();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.files.files["dagoma0.g"], shortProgram);
  EXPECT_EQ(run.files.files.size(), 1u);
  EXPECT_EQ(run.console.title, "Quillbrookworx | Magis");
  EXPECT_EQ(run.console.inputCodePage, 28591u);
  EXPECT_EQ(run.console.outputCodePage, 28591u);
  EXPECT_EQ(run.console.clearedStyleBits, 0x50000u);
  EXPECT_FALSE(run.console.screen.cursorVisible);
  const ScreenBuffer& screen = run.console.screen;
  EXPECT_EQ(textAt(screen, 4, 15, 50), "Created file:     dagoma0.g (in current directory)");
  // Row 13 echoes the last line received in the 47-column width the channel uses.
  EXPECT_EQ(textAt(screen, 22, 13, 47), "G28" + std::string(44, ' '));
  EXPECT_EQ(textAt(screen, 22, 14, 3), "|=|");  // one step for a short run, then the close
  EXPECT_EQ(textAt(screen, 106, 14, 5), "  1 %");
  // The three entries echo on rows 16 to 18, each at its field's column.
  EXPECT_EQ(textAt(screen, 67, 16, 3), "0.3");
  EXPECT_EQ(textAt(screen, 81, 17, 3), "210");
  EXPECT_EQ(textAt(screen, 62, 18, 3), "230");
  EXPECT_EQ(run.console.keyWaits, 1);
  EXPECT_TRUE(run.console.restored);
  EXPECT_EQ(run.console.shownProgress, std::vector<int>{1});
  using Shown = std::pair<std::string, LineUse>;
  const auto& shown = run.console.shownLines;
  ASSERT_GE(shown.size(), 2u);
  // A console without a screen says what the wait at the end is for.
  EXPECT_EQ(shown[shown.size() - 2], Shown("Created file:     dagoma0.g (in current directory)", LineUse::Kept));
  EXPECT_EQ(shown.back(), Shown("Press any key to end.", LineUse::Transient));
  EXPECT_EQ(run.output(), "");
  EXPECT_EQ(run.errors(), "");
}

// Entries from the command line: no form, no key to wait for, the same file.
TEST(Driver, EntriesGivenWriteTheFileWithoutTheForm) {
  DriverRun run;
  // Entries given in the context skip the form, so nothing is cleared and no key is awaited.
  run.context.entries = UserSettings{"0.3", "210", "230"};
  run.go();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.files.files["dagoma0.g"], shortProgram);
  EXPECT_EQ(run.console.clears, 0);
  EXPECT_EQ(run.console.keyWaits, 0);
  using Shown = std::pair<std::string, LineUse>;
  EXPECT_EQ(run.console.shownLines,
            std::vector<Shown>{Shown("Created file:     dagoma0.g (in current directory)", LineUse::Kept)});
  EXPECT_TRUE(run.console.restored);
  EXPECT_EQ(run.output(), "");
  EXPECT_EQ(run.errors(), "");
}

// A directory where no file can be made is told before anything is typed.
TEST(Driver, NoFileCanBeMadeIsToldBeforeTheForm) {
  DriverRun run;
  // Making the temporary file fails, so the run stops before any prompt or typed entry is read.
  run.files.failCreate = std::make_error_code(std::errc::permission_denied);
  run.answer({"0.3", "210", "230"});
  run.go();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.console.clears, 0);
  EXPECT_TRUE(run.console.shownLines.empty());
  EXPECT_TRUE(run.console.restored);
  EXPECT_EQ(run.errors(),
            "visor: Cannot write dagoma0.g: no temporary file can be made in the current directory: Permission "
            "denied.\n");
  EXPECT_TRUE(run.files.files.empty());
}

TEST(Driver, ARejectedEntryRestartsTheWholeForm) {
  DriverRun run;
  // The out-of-range 999 is rejected only after all three are typed; the rejection shows for a
  // 4000 sleep, and the form is cleared and drawn again, giving two clears.
  run.answer({"0.3", "210", "999"});  // the speed is out of range
  run.answer({"1", "170", "80"});
  run.console.typeLater("x");
  run.go();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console.clears, 2);
  EXPECT_EQ(run.console.sleeps, std::vector<std::uint32_t>{4000});
  const std::string& file = run.files.files["dagoma0.g"];
  // Z1.000 and S170 show that the file was made from the second answers.
  EXPECT_EQ(file.substr(0, file.find("M109")), "G90\nG1 F600 X-70.000 Y72.000 Z1.000\nM106 S170\n");
  // The rejection message went over the progress label; the redraw put it back.
  EXPECT_EQ(textAt(run.console.screensAtSleep[0], 4, 14, 41), "Error:            typed number is invalid");
  EXPECT_EQ(textAt(run.console.screen, 4, 14, 19), "Progress:         |");
}

TEST(Driver, KeysTypedAheadAreDropped) {
  DriverRun run;
  run.context.startThread = startAndWaitForOpen;  // the generator is there before the wait
  // Typed before any prompt; the "0.3 " echo below shows it never reached the first field.
  run.console.typeKeys("9");                      // before the first prompt
  run.answer({"0.3", "210"});
  run.console.typeKeys("5");  // before the third prompt
  run.answer({"230"});
  run.console.typeKeys("77");  // while the run starts
  run.console.typeLater("x");
  run.go();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.console.discardedRecords, 8u);
  EXPECT_EQ(textAt(run.console.screen, 67, 16, 4), "0.3 ");
  EXPECT_EQ(run.files.files["dagoma0.g"], shortProgram);
}

// The tool's own messages go to standard output, with the system's reason
// on standard error; everything else goes to standard error alone.
TEST(Driver, FailuresAreReportedAndLeaveNoFile) {
  const std::string notWritten = "; dagoma0.g was not written and an earlier dagoma0.g is unchanged.\n";
  struct Case {
    const char* name;
    void (*arm)(DriverRun&);
    int exitCode;
    std::string output;
    std::string errors;
  } cases[] = {
      {"no thread",
       [](DriverRun& r) {
         r.context.startThread = [](std::function<void()>) {
           return std::make_error_code(std::errc::resource_unavailable_try_again);
         };
       },
       1, "Cannot create thread.\n",
       "visor: The generator thread cannot be started: Resource temporarily unavailable.\n"},
      {"no client", [](DriverRun& r) { r.context.generator = [](const UserSettings&) { return -1; }; }, 1,
       "Cannot open pipe.\n", ""},
      {"broken channel", [](DriverRun& r) { r.context.generator = brokenGenerator; }, 1, "",
       "visor: The generator stopped before the end of the program; dagoma0.g was not written.\n"},
      {"full disk",
       [](DriverRun& r) {
         // The write fails with this code; its system message follows the file name on standard
         // error.
         r.files.failWriteAt = 1;
         r.files.failWrite = std::make_error_code(std::errc::no_space_on_device);
       },
       1, "", "visor: Cannot write dagoma0.g: No space left on device.\n"},
      {"file too large",
       [](DriverRun& r) {
         r.files.failWriteAt = 1;
         r.files.failWrite = std::make_error_code(std::errc::file_too_large);
       },
       1, "", "visor: Cannot write dagoma0.g: File too large.\n"},
      {"input ended",
       [](DriverRun& r) {
         // answer has already queued all three entries, so a new console replaces them with the
         // partial ones below.
         r.console = MemoryConsole();
         r.console.typeLater("0.3\n");
         // No newline, so the input ends inside the temperature.
         r.console.typeLater("21");
       },
       1, "", "visor: The input ended before all three entries were given; no file was written.\n"},
      {"interrupted at the form",
       [](DriverRun& r) {
         r.console = MemoryConsole();
         r.console.typeLater("0.3\n");
         r.console.typeLater("2");
         // The exit code is the stop value itself, here 130.
         r.console.queueStop(130);
       },
       130, "", "visor: Stopped by " + interruptionName(130) + notWritten},
      {"interrupted while writing", [](DriverRun& r) { r.console.queueStop(143); }, 143, "",
       "visor: Stopped by " + interruptionName(143) + notWritten},
      {"interrupted during the final sync",
       [](DriverRun& r) { r.files.duringSync = [&r] { r.console.queueStop(129); }; }, 129, "",
       "visor: Stopped by " + interruptionName(129) + notWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriverRun run;
    run.files.files["dagoma0.g"] = "old";
    run.answer({"0.3", "210", "230"});
    c.arm(run);
    run.go();
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output(), c.output);
    EXPECT_EQ(run.errors(), c.errors);
    EXPECT_EQ(run.files.files.size(), 1u);
    EXPECT_EQ(run.files.files["dagoma0.g"], "old");
    EXPECT_TRUE(run.console.restored);
    // "Created file:" must never appear on row 15 when the run fails.
    EXPECT_NE(textAt(run.console.screen, 4, 15, 7), "Created");
  }
}

// After the file is in place: a stop at the last key, and a replaced file
// that had other names, are told too.
TEST(Driver, WhatFollowsACompleteFileIsTold) {
  DriverRun run;
  run.files.files["dagoma0.g"] = "old";
  // With two links, replacing the file leaves the other name holding the earlier program, which
  // the run reports.
  run.files.hardLinks = 2;
  run.answer({"0.3", "210", "230"});
  // The stop lands after the file is in place, so the file is complete yet the exit code is 130.
  run.files.afterReplace = [&run] { run.console.queueStop(130); };
  run.go();
  EXPECT_EQ(run.exitCode, 130);
  EXPECT_EQ(run.files.files["dagoma0.g"], shortProgram);
  EXPECT_EQ(run.output(), "");
  EXPECT_EQ(run.errors(), "visor: Stopped by " + interruptionName(130) +
                              " at the end; dagoma0.g is complete.\n"
                              "visor: dagoma0.g had another name (a hard link), which keeps the earlier program.\n");
}

TEST(Driver, NoChannelWhenBothMailboxesAreTaken) {
  // Takes both server ends the channel allows, so the driver cannot create its own.
  MailboxEnd* squatters[] = {createServerEnd(), createServerEnd()};
  DriverRun run;
  run.answer({"0.3", "210", "230"});
  run.go();
  for (MailboxEnd* handle : squatters) closeEnd(handle);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output(), "Cannot create named pipe.\n");
  EXPECT_TRUE(run.files.files.empty());
}

TEST(Driver, NoConsoleOutput) {
  DriverRun run;
  // Missing console output ends the run with exit code 1 before anything else happens.
  run.console.outputMissing = true;
  run.go();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output(), "GetStdHandle error\n");
  EXPECT_EQ(run.errors(), "visor: Standard output is not open: Bad file descriptor.\n");
}

}  // namespace
}  // namespace visor
