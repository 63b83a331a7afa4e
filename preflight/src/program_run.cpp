#include "program_run.h"

#include <memory>

#include "common/line_sink.h"
#include "generator/generator.h"

namespace visor::preflight {

namespace {

// Thrown through the generator to end a run early; the generator holds
// nothing that needs more than its destructors.
struct RunStopped {};

class VisitingSink final : public LineSink {
 public:
  explicit VisitingSink(const ProgramLineVisitor& visit) : visit_(visit) {}

  void sendLine(const char* text, std::size_t length) override {
    // The end marker is the one text without a line end; it is no line.
    if (length == 0 || text[length - 1] != '\n') return;
    if (!visit_(++number_, std::string_view(text, length))) throw RunStopped{};
  }

 private:
  const ProgramLineVisitor& visit_;
  std::uint64_t number_ = 0;
};

}  // namespace

void runProgram(const UserSettings& settings, float calibration, const ProgramLineVisitor& visit) {
  VisitingSink sink(visit);
  auto generator = std::make_unique<Generator>(makeGenerator(settings, sink));
  generator->state.z = calibration;
  try {
    generateProgram(*generator);
  } catch (const RunStopped&) {}
}

float calibrationValue(const UserSettings& settings) {
  struct NoLines final : LineSink {
    void sendLine(const char*, std::size_t) override {}
  } sink;
  return makeGenerator(settings, sink).state.z;
}

}  // namespace visor::preflight
