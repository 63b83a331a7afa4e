/*
 * Runs the generator against the line channel's client end. It opens the end, generates the whole
 * program, sends the end marker and closes the end.
 */
#include "generator/generator_thread.h"

#include <memory>

#include "channel/line_channel.h"
#include "generator/generator.h"

namespace visor {

int generatorThread(const UserSettings& settings) {
  MailboxEnd* handle = openClientEnd();
  if (handle == nullptr) return -1;
  ClientEnd client(handle);
  auto generator = std::make_unique<Generator>(makeGenerator(settings, client));
  generateProgram(*generator);
  sendEndMarker(*generator);
  // The end marker is attempted even after a stop; sendLine drops it in that case.
  closeEnd(handle);
  return 0;
}

}  // namespace visor
