// A whole form fed from bytes into the in-memory console. Each byte is a
// key as standard input gives it ("\r\n" one Enter); two byte values stand
// for what is no key: 0xFE for time passing, so that the keys before it
// count as typed early, and 0xFF for an interruption arriving there. The
// form's pause is the console's sleep, which does not wait.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frontend/driver.h"
#include "frontend/layout.h"
#include "platform/console/key_source.h"
#include "support/entry_oracle.h"
#include "support/memory_console.h"
#include "support/memory_file_system.h"

namespace {

using namespace visor;

constexpr std::uint8_t timePasses = 0xFE;
constexpr std::uint8_t interruption = 0xFF;
constexpr int interruptedExitCode = 130;
constexpr char sentinel = 'x';

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken: %s\n", what);
  std::abort();
}

// The form never gets as far as these.
std::error_code noThread(std::function<void()>) { return std::make_error_code(std::errc::not_supported); }
int noGenerator(const UserSettings&) { return -1; }

// An accepted text: at most nine characters, terminated within the ten
// bytes the field writes, and a number the field's rules let through.
void requireAccepted(const char (&text)[16], EntryKind kind) {
  const void* end = std::memchr(text, '\0', 10);
  require(end != nullptr, "an accepted text fills ten bytes");
  std::string accepted(text, static_cast<const char*>(end));
  require(testing::oracleAccepts(accepted, kind), "a text outside the rules was accepted");
  for (std::size_t i = 10; i < sizeof text; ++i) require(text[i] == sentinel, "a byte past the field was written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemoryConsole console;
  bool afterCarriageReturn = false;
  bool interrupted = false;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == timePasses) {
      console.queuePause();
    } else if (data[i] == interruption) {
      console.queueStop(interruptedExitCode);
      interrupted = true;
    } else if (auto key = keyOfByte(data[i], afterCarriageReturn)) {
      console.queueRecords({InputRecord{keyEventType, true, *key}});
      console.queueRecords({InputRecord{keyEventType, false, *key}});
    }
  }

  testing::MemoryFileSystem files;
  char* said = nullptr;
  std::size_t saidLength = 0;
  std::FILE* errors = open_memstream(&said, &saidLength);
  std::FILE* output = std::fopen("/dev/null", "w");
  require(errors != nullptr && output != nullptr, "no streams for the messages");
  RunContext context{console, files, noThread, noGenerator, output, errors};
  UserSettings settings;
  for (char* text : {settings.calibrationText, settings.temperatureText, settings.speedText})
    std::memset(text, sentinel, 16);

  int exitCode = readForm(context, settings);
  std::fclose(output);
  std::fclose(errors);
  std::string message(said, saidLength);
  std::free(said);

  switch (exitCode) {
    case 0:
      requireAccepted(settings.calibrationText, EntryKind::Calibration);
      requireAccepted(settings.temperatureText, EntryKind::Temperature);
      requireAccepted(settings.speedText, EntryKind::Speed);
      require(message.empty(), "a complete form said something");
      break;
    case 1:
      require(console.scriptDone(), "the form gave up with keys left");
      require(message == "visor: The input ended before all three entries were given; no file was written.\n",
              "the end of the input was not told");
      break;
    case interruptedExitCode:
      require(interrupted, "an interruption nobody made");
      require(message.rfind("visor: Stopped by ", 0) == 0, "the interruption was not told");
      break;
    default: require(false, "an exit code the form has no way to");
  }
  require(exitCode == 0 || console.restored, "the console was not restored");
  require(files.files.empty(), "the form wrote a file");
  for (std::size_t i = 0; i < console.sleeps.size(); ++i) {
    require(console.sleeps[i] == 4000, "a pause of the wrong length");
    require(textAt(console.screensAtSleep[i], layout::rejectionAt.column, layout::rejectionAt.row,
                   static_cast<int>(layout::rejection.size())) == layout::rejection,
            "a pause without the rejection message");
  }
  return 0;
}
