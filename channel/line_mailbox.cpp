#include "channel/line_mailbox.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

#include "common/short_copy.h"
#include "platform/address_wait.h"

namespace visor {

namespace {

enum Side { client = 0, server = 1 };

Side other(Side side) { return side == client ? server : client; }

// Bits of the mailbox's state, the word that sleepers wait on.
constexpr std::uint32_t linePosted = 1;  // set by the client, cleared by the acknowledgement
constexpr std::uint32_t sleeping(Side side) { return 2u << side; }
constexpr std::uint32_t closed(Side side) { return 8u << side; }

// Everything an exchange touches shares one cache line, so that a line and
// its acknowledgement move one cache line between the two cores and back,
// as cheap as a handoff gets. Each hand-over is one atomic operation on the
// state: it publishes the turn and tells whether the other side sleeps.
struct alignas(64) Mailbox {
  std::atomic<std::uint32_t> state{0};
  // Where each side last handed over, so that the other knows whether
  // spinning can help it: -2 before the first time.
  std::atomic<std::int16_t> cpu[2] = {-2, -2};
  std::uint8_t length = 0;
  char line[maxLineBytes];
};
static_assert(sizeof(Mailbox) == 64);

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t noTimeLimit = std::numeric_limits<std::uint32_t>::max();

// How long a waiting side spins before it sleeps. It must outlast the other
// side's wake-up from a sleep: with a shorter spin, a side that had to sleep
// once finds the other asleep in turn, and both go on sleeping at every
// exchange long after whatever disturbed them has gone.
constexpr auto spinTime = std::chrono::microseconds(50);

// How often the client may try to leave the server's CPU, and how many
// waits begun there pass between looks at the clock for it: on one CPU
// every wait begins there, and the clock costs more than all else a wait
// does before it sleeps.
constexpr auto leaveInterval = std::chrono::milliseconds(10);
constexpr std::uint32_t sharedWaitsPerLook = 64;

// What the client remembers of its moves off the server's CPU. Only the
// client moves: the other side learns a move from the mailbox, and were
// both to move at once, each would follow the other to the same CPU.
struct CpuLeaving {
  Clock::time_point lastTry{};
  std::uint32_t sharedWaits = 0;  // waits begun on the server's CPU
};

// Pauses before the next look at the mailbox. An answer seen one look late
// costs the time between looks, and a pause lasts 25 ns on some hosts: there
// a look after every pause made an exchange of the channel alone half as
// long as a look after every fourth. Yet each look while the other side
// fills the mailbox pulls the cache line away between its stores; so only
// the first looks, while an answer is due within a round trip, come after
// every pause, and a wait that has lasted a while looks every fourth.
constexpr int pausesBeforeLook(unsigned looks) { return looks < 4 ? 1 : looks < 8 ? 2 : 4; }

// Sleeps until `ready(state)` or the deadline; the state last seen.
template <class Ready>
std::uint32_t sleepUntil(Mailbox& box, Side side, Ready ready, Clock::time_point deadline) {
  std::uint32_t seen = 0;
  for (;;) {
    // The flag and the hand-over change the same word, so either this side
    // sees the turn or the other side sees the flag and wakes it.
    seen = box.state.fetch_or(sleeping(side), std::memory_order_acquire);
    if (ready(seen)) break;
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    waitOnAddress(box.state, seen | sleeping(side), static_cast<std::uint32_t>(left));
  }
  box.state.fetch_and(~sleeping(side), std::memory_order_relaxed);
  return seen;
}

// The CPU a waiter runs on once it has tried to leave `cpu`, where the
// other side last handed over too.
std::int16_t leaveSharedCpu(Mailbox& box, Side side, CpuLeaving& leaving, std::int16_t cpu) {
  if (leaving.sharedWaits++ % sharedWaitsPerLook != 0) return cpu;
  const Clock::time_point now = Clock::now();
  if (now - leaving.lastTry < leaveInterval) return cpu;
  leaving.lastTry = now;
  if (!leaveCpu(cpu)) return cpu;
  cpu = static_cast<std::int16_t>(currentCpu());
  // So that the other side spins for the answer rather than sleeping.
  box.cpu[side].store(cpu, std::memory_order_relaxed);
  return cpu;
}

// Spins a while before the waiter sleeps; true when the turn came. Only
// while the other side last handed over on another CPU: on this very CPU
// it waits for this one, spinning would take the time it needs, and
// yielding would hand the CPU for a whole time slice to any other process
// that waits for it too. So the client, found waiting there, first moves
// to another CPU: once a third process has pushed both sides onto one CPU,
// a scheduler busy enough wakes each side where the other runs, for tens
// of milliseconds at a time, while the other CPU idles, and every line
// then costs a sleep and a wake-up. Moving costs some microseconds, hence
// at most once per leaveInterval; a client that cannot move, and the
// server, whose `leaving` is null, sleep.
template <class Ready>
bool spinFor(Mailbox& box, Side side, CpuLeaving* leaving, Ready ready, std::uint32_t& seen) {
  auto cpu = static_cast<std::int16_t>(currentCpu());
  if (leaving != nullptr && cpu >= 0 && box.cpu[other(side)].load(std::memory_order_relaxed) == cpu)
    cpu = leaveSharedCpu(box, side, *leaving, cpu);
  Clock::time_point start{};  // read once an answer is late: the clock costs more than a pause
  for (unsigned i = 1; box.cpu[other(side)].load(std::memory_order_relaxed) != cpu; ++i) {
    if (ready(seen = box.state.load(std::memory_order_acquire))) return true;
    for (int pause = pausesBeforeLook(i); pause > 0; --pause) cpuRelax();
    if (i % 16 != 0) continue;
    const Clock::time_point now = Clock::now();
    if (start == Clock::time_point{}) start = now;
    if (now - start >= spinTime) return false;
  }
  return ready(seen = box.state.load(std::memory_order_acquire));
}

// Waits until `ready(state)` or `timeoutMs` has passed; the state last seen.
template <class Ready>
std::uint32_t await(Mailbox& box, Side side, CpuLeaving* leaving, Ready ready, std::uint32_t timeoutMs) {
  std::uint32_t seen = 0;
  if (spinFor(box, side, leaving, ready, seen)) return seen;
  return sleepUntil(box, side, ready, Clock::now() + std::chrono::milliseconds(timeoutMs));
}

// Gives the turn to the other side: the state as it was before.
std::uint32_t handOver(Mailbox& box, Side side) {
  box.cpu[side].store(static_cast<std::int16_t>(currentCpu()), std::memory_order_relaxed);
  std::uint32_t before = side == client ? box.state.fetch_or(linePosted, std::memory_order_release)
                                        : box.state.fetch_and(~linePosted, std::memory_order_release);
  if (before & sleeping(other(side))) wakeAllOnAddress(box.state);
  return before;
}

struct Instance;

}  // namespace

struct MailboxEnd {
  Instance* instance;
  Side side;
};

namespace {

struct Instance {
  Mailbox box;
  MailboxEnd ends[2] = {{this, client}, {this, server}};
  CpuLeaving clientLeaving;
  std::atomic<int> openEnds{1};
  bool clientOpened = false;
};

// The instances whose server end is open; the mutex also guards clientOpened.
std::mutex tableMutex;
std::condition_variable clientArrived;
std::array<Instance*, 2> listening{};

void closeSide(MailboxEnd& end) {
  end.instance->box.state.fetch_or(closed(end.side), std::memory_order_release);
  wakeAllOnAddress(end.instance->box.state);
}

}  // namespace

MailboxEnd* createServerEnd() {
  std::lock_guard lock(tableMutex);
  for (Instance*& slot : listening) {
    if (slot != nullptr) continue;
    slot = new Instance;
    return &slot->ends[server];
  }
  return nullptr;
}

MailboxEnd* openClientEnd() {
  std::lock_guard lock(tableMutex);
  for (Instance* instance : listening) {
    if (instance == nullptr || instance->clientOpened) continue;
    instance->clientOpened = true;
    instance->openEnds.fetch_add(1, std::memory_order_relaxed);
    clientArrived.notify_all();
    return &instance->ends[client];
  }
  return nullptr;
}

bool awaitClient(MailboxEnd* end, std::uint32_t timeoutMs) {
  std::unique_lock lock(tableMutex);
  return clientArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [end] { return end->instance->clientOpened; });
}

bool postLine(MailboxEnd* end, const char* text, std::size_t length) {
  Mailbox& box = end->instance->box;
  if (length > maxLineBytes) return false;
  copyShort(box.line, text, length);
  box.length = static_cast<std::uint8_t>(length);
  return (handOver(box, client) & closed(server)) == 0;
}

bool awaitAcknowledgement(MailboxEnd* end) {
  auto acknowledged = [](std::uint32_t state) { return (state & (linePosted | closed(server))) != linePosted; };
  return (await(end->instance->box, client, &end->instance->clientLeaving, acknowledged, noTimeLimit) & linePosted) ==
         0;
}

long awaitLine(MailboxEnd* end, char* buffer, std::uint32_t timeoutMs) {
  Mailbox& box = end->instance->box;
  std::uint32_t seen = await(
      box, server, nullptr, [](std::uint32_t state) { return (state & (linePosted | closed(client))) != 0; },
      timeoutMs);
  if (seen & linePosted) {
    copyShort(buffer, box.line, box.length);
    return box.length;
  }
  return (seen & closed(client)) ? channelBroken : lineTimedOut;
}

void acknowledge(MailboxEnd* end) { handOver(end->instance->box, server); }

void disconnectClient(MailboxEnd* end) { closeSide(*end); }

void closeEnd(MailboxEnd* end) {
  if (end == nullptr) return;
  Instance* instance = end->instance;
  closeSide(*end);
  if (end->side == server) {
    std::lock_guard lock(tableMutex);
    std::replace(listening.begin(), listening.end(), instance, static_cast<Instance*>(nullptr));
  }
  if (instance->openEnds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete instance;
}

}  // namespace visor
