#pragma once

#include "common/user_settings.h"

namespace visor::bench {

// Each measure does the work of one complete run and returns its wall time
// in seconds. The files are written in the current directory.

// (r) Two threads handing a counter back and forth through one atomic,
// spinning, once per line: what the exchanges alone cost at this moment.
double referenceRoundTrips();

// (a) The complete file generated and written directly, with the project's
// formatter and file writer, synced and renamed into place: no channel.
double directFile(const UserSettings& settings, const char* fileName);

// (b) A complete run of the real driver with the in-memory console and
// the entries typed in a script: form, channel, progress display, file.
double completeRun(const UserSettings& settings);

// (c) The line channel alone: as many exchanges of a short line as a run
// has lines, received by the real loop into a file that keeps nothing.
double channelAlone();

}  // namespace visor::bench
