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
// `blockingWaits` receives the blocking waits of the whole process (its
// voluntary context switches) per 10,000 lines.
double completeRun(const UserSettings& settings, double& blockingWaits);

// (d) As (b), into a file that keeps nothing: no write reaches the kernel,
// which then has nothing to write back while the two threads run.
double completeRunNoFile(const UserSettings& settings, double& blockingWaits);

// (c) The line channel alone: as many exchanges of a short line as a run
// has lines, received by the real loop into a file that keeps nothing.
// `blockingWaits` receives the blocking waits of both sides (their
// voluntary context switches) per 10,000 lines.
double channelAlone(double& blockingWaits);

// Blocking waits of both sides per 10,000 lines in the three parts of a
// run with two stalls.
struct StallRates {
  double before = 0;   // before the first stall
  double between = 0;  // after the receiver's stall
  double after = 0;    // after the sender's stall
};

// (s) As (c), with the receiver stalled for 50 ms a third of the way through
// and the sender two thirds of the way: whether the exchanges come back to
// their pace, or go on sleeping, once both sides run again.
double channelWithStalls(StallRates& rates);

}  // namespace visor::bench
