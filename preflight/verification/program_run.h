#pragma once

#include <cstdint>
#include <string_view>

#include "common/line_sink.h"
#include "common/user_settings.h"

namespace visor::preflight {

// Runs the project's own generator for `settings` into `sink`, its
// calibrating point the 32-bit value `calibration` (the file shows the
// point only through the heights that follow from that value). True when
// the program ran to its end, false when the sink stopped it. Nothing is
// written anywhere.
bool runProgram(const UserSettings& settings, float calibration, LineSink& sink);

// The same with the generator on a thread of its own, a few blocks of
// lines ahead of `sink`, which takes them on the calling thread: a
// comparison with the file then costs little more time than reading it.
bool runProgramAhead(const UserSettings& settings, float calibration, LineSink& sink);

// The same as runProgram, each line handed to `visit` with its number (from 1), "\n"
// included; `visit` returns false to stop the run there.
template <class Visit>
bool visitProgram(const UserSettings& settings, float calibration, Visit visit) {
  class VisitingSink final : public LineSink {
   public:
    explicit VisitingSink(Visit& visit) : visit_(visit) {}
    bool sendLine(const char* text, std::size_t length) override {
      return visit_(++number_, std::string_view(text, length));
    }

   private:
    Visit& visit_;
    std::uint64_t number_ = 0;
  } sink(visit);
  return runProgram(settings, calibration, sink);
}

}  // namespace visor::preflight
