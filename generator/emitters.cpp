/*
 * Formats and sends each kind of G-code line the phases use, all through one reused GcodeLine
 * buffer and sendLine. makeGenerator seeds the machine state and the text fields from the user's
 * entries. generateProgram then runs the start-up sequence, the base phase, the band phase and the
 * closing sequence, in that order. Once the sink refuses a line, stopped stays true: later calls
 * still format their lines but send nothing.
 */
#include "common/entry_rules.h"
#include "common/text_number.h"
#include "generator/float_step.h"
#include "generator/generator.h"

namespace visor {

Generator makeGenerator(const UserSettings& settings, LineSink& client) {
  Generator generator;
  generator.state.client = &client;
  generator.state.x = -70.0f;
  generator.state.y = 72.0f;
  // The numeric feed rate is the speed entry's leading integer narrowed to 16 bits; emitXMove
  // prints the speed text itself instead.
  generator.feedRate = static_cast<std::uint16_t>(leadingIntegerValue(settings.speedText));
  // Z starts at the calibrating point derived from the calibration entry.
  generator.state.z = calibratingPoint(settings.calibrationText);
  generator.state.e = 0.0f;
  generator.speedText = settings.speedText;
  generator.temperatureText = settings.temperatureText;
  return generator;
}

void sendLine(Generator& generator) {
  // A failed send sets stopped, and from then on no line reaches the client.
  if (!generator.stopped)
    generator.stopped = !generator.state.client->sendLine(generator.line.text, generator.line.length);
}

static void sendText(Generator& generator, std::string_view text) {
  clearLine(generator.line);
  appendText(generator.line, text);
  sendLine(generator);
}

void sendTravelLine(Generator& generator) {
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 F600 X");
  appendFixed3(line, -70.0);
  appendText(line, " Y");
  appendFixed3(line, 72.0);
  appendText(line, " Z");
  appendFixed3(line, static_cast<double>(generator.state.z));
  appendText(line, "\n");
  sendLine(generator);
}

static void sendTemperatureLine(Generator& generator, std::string_view command) {
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, command);
  appendText(line, generator.temperatureText);
  appendText(line, "\n");
  sendLine(generator);
}

void sendStartupSequence(Generator& generator) {
  sendText(generator, "G90\n");
  sendTravelLine(generator);
  // Both of these lines take the temperature entry's text as their S value.
  sendTemperatureLine(generator, "M106 S");
  sendTemperatureLine(generator, "M109 S");
}

void sendClosingSequence(Generator& generator) {
  sendText(generator, "M106 S0\n");
  sendText(generator, "M109 S0\n");
  sendText(generator, "G92 E0.0\n");
  sendText(generator, "G28\n");
}

// Unlike every other line, the end marker has no trailing newline.
void sendEndMarker(Generator& generator) { sendText(generator, "-EOT-"); }

void emitXMove(Generator& generator, float x) {
  MachineState& state = generator.state;
  // E grows by 0.003 before the line is formatted, so each X move prints its E already advanced.
  state.e = stepped(state.e, 0.003);
  double v = static_cast<double>(x);
  // Values just around zero print as "0.000", never as "-0.000" or "0.00n".
  if (v > -0.001 && v < 0.009) v = 0.0;
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 F");
  appendText(line, generator.speedText);
  appendText(line, " E");
  appendFixed3(line, static_cast<double>(state.e));
  appendText(line, " X");
  appendFixed3(line, v);
  appendText(line, "\n");
  sendLine(generator);
}

void emitZStep(Generator& generator, ZDirection direction) {
  MachineState& state = generator.state;
  state.z = stepped(state.z, direction == ZDirection::Up ? 0.1 : -0.1);
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 Z");
  appendFixed3(line, static_cast<double>(state.z));
  appendText(line, "\n");
  sendLine(generator);
}

// Prints the current E and only then adds step, so each extrusion line shows E before its own
// increment.
void emitExtrusion(Generator& generator, double step) {
  MachineState& state = generator.state;
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 E");
  appendFixed3(line, static_cast<double>(state.e));
  appendText(line, "\n");
  sendLine(generator);
  state.e = stepped(state.e, step);
}

// Axis is used as an index into both arrays below, so its order X, Y, Z must match theirs. Feed
// moves print the integer feedRate, not the speed text.
void emitFeedMove(Generator& generator, Axis axis) {
  const MachineState& state = generator.state;
  static constexpr std::string_view words[] = {" X", " Y", " Z"};
  const float values[] = {state.x, state.y, state.z};
  auto index = static_cast<std::size_t>(axis);
  GcodeLine& line = generator.line;
  clearLine(line);
  appendText(line, "G1 F");
  appendInteger(line, generator.feedRate);
  appendText(line, words[index]);
  appendFixed3(line, static_cast<double>(values[index]));
  appendText(line, "\n");
  sendLine(generator);
}

void generateProgram(Generator& generator) {
  sendStartupSequence(generator);
  runBasePhase(generator);
  runBandPhase(generator);
  sendClosingSequence(generator);
}

}  // namespace visor
