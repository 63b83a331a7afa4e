#include "platform/named_pipe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/short_copy.h"
#include "platform/address_wait.h"

namespace visor {

namespace {

constexpr std::uint32_t slotCount = 8;
// The state of a slot that holds no unread packet.
constexpr std::uint32_t freeSlot = 0;

// The state of a slot that holds the packet counted from 0 as `packet`:
// the low bits of its count, enough to tell apart the few in flight, and a
// bit that no free slot has.
std::uint32_t occupiedState(std::uint64_t packet) {
  return static_cast<std::uint32_t>(packet & 0x7FFFFFFF) | 0x80000000u;
}

// One packet's place, whatever its size.
struct SlotView {
  std::atomic<std::uint32_t>* state;
  std::uint8_t* length;
  char* bytes;
  std::uint32_t capacity;
};

template <std::size_t Bytes>
struct Slot {
  std::atomic<std::uint32_t> state{freeSlot};
  std::uint8_t length = 0;
  char bytes[Bytes];
  SlotView view() { return {&state, &length, bytes, Bytes}; }
};

// Slot 0 of both directions in one cache line. A writer that finds all its
// packets read starts again at slot 0, so in a lock-step exchange every
// line and every reply lands here and one cache line travels between the
// two cores and back: as cheap as a handoff gets. A line of the channel
// (at most 47 bytes) fits in one packet, so one read takes it whole.
struct alignas(64) FirstSlots {
  Slot<47> toServer;
  Slot<7> toClient;
};
static_assert(sizeof(FirstSlots) == 64);

// The other slots, one cache line each, for a writer that runs ahead.
struct alignas(64) OtherSlot {
  Slot<59> slot;
};
static_assert(sizeof(OtherSlot) == 64);

unsigned spinLimit() {
  static const unsigned limit = usableCpuCount() > 1 ? 2000 : 0;
  return limit;
}

// Spinning pays only while the other side runs on another core. A spin
// that had to give up suggests that the other side waits for this very
// core (both threads on one core, or more threads than cores), so the next
// waits spin less, down to none, with a full spin now and then to find out
// whether that is still so. One spin that succeeds restores the full spin.
struct Spinner {
  static constexpr unsigned probeInterval = 256;
  unsigned budget = spinLimit();
  unsigned waitsSinceProbe = 0;
};

template <class Ready>
bool spin(Spinner& spinner, Ready ready) {
  unsigned limit = spinner.budget;
  if (limit < spinLimit() && ++spinner.waitsSinceProbe >= Spinner::probeInterval) {
    spinner.waitsSinceProbe = 0;
    limit = spinLimit();
  }
  for (unsigned i = 0; i < limit; ++i) {
    if (ready()) {
      spinner.budget = spinLimit();
      return true;
    }
    cpuRelax();
  }
  spinner.budget = limit / 2;
  return false;
}

// One direction of a pipe. Packets take consecutive slots after the last
// one used, or slot 0 when every earlier packet has been read; the reader
// therefore finds the next packet in one of two slots. Readers free slots
// in order. A waiting side spins a while before it sleeps (see Spinner): a
// futex wake-up costs microseconds, a transfer between cores a fraction of
// one. Sleepers wait on a wake counter that the other side bumps.
struct Lane {
  std::array<SlotView, slotCount> slots{};
  std::uint32_t capacity = 255;

  alignas(64) std::atomic<std::uint32_t> readerSleeping{0};
  std::atomic<std::uint32_t> readerWake{0};
  alignas(64) std::atomic<std::uint32_t> writerSleeping{0};
  std::atomic<std::uint32_t> writerWake{0};
  alignas(64) std::atomic<bool> writerClosed{false};
  std::atomic<bool> readerClosed{false};

  // The writer's own: the packets sent and not yet seen read, oldest first.
  struct Pending {
    std::uint32_t slot;
    std::uint32_t length;
  };
  alignas(64) std::array<Pending, slotCount> pending{};
  std::uint32_t pendingFirst = 0;
  std::uint32_t pendingCount = 0;
  std::uint32_t pendingBytes = 0;
  std::uint32_t sentSlot = slotCount - 1;
  std::uint64_t packetsSent = 0;
  Spinner writerSpinner;

  // The reader's own.
  alignas(64) std::uint32_t readSlot = slotCount - 1;  // where the last packet was
  std::uint32_t offset = 0;                // bytes already taken from the next one
  std::uint32_t heldSlot = slotCount;      // read, not yet freed
  std::atomic<std::uint64_t> packetsRead{0};  // the writer looks only when short of room
  Spinner readerSpinner;
};

// Waits until `ready()` holds, `stop()` holds or the time is up; false on
// time-out. A sleeper raises its flag, fences and looks once more; the side
// that changes what it waits for fences after the change and then reads
// the flag (wakeOtherSide), so one of the two always sees the other.
template <class Ready, class Stop>
bool waitFor(Ready ready, Stop stop, Spinner& spinner, std::atomic<std::uint32_t>& sleeping,
             std::atomic<std::uint32_t>& wake, std::uint32_t timeoutMs) {
  if (spin(spinner, ready)) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::uint32_t seen = wake.load(std::memory_order_acquire);
    sleeping.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (ready() || stop()) {
      sleeping.store(0, std::memory_order_relaxed);
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      sleeping.store(0, std::memory_order_relaxed);
      return false;
    }
    waitOnAddress(wake, seen, static_cast<std::uint32_t>(std::min<long long>(left.count() + 1, 50)));
    sleeping.store(0, std::memory_order_relaxed);
  }
}

void forceWake(std::atomic<std::uint32_t>& counter) {
  counter.fetch_add(1, std::memory_order_seq_cst);
  wakeAllOnAddress(counter);
}

// After an end's stores to its pipe: wakes a reader that waits for the
// packets it wrote and a writer that waits for the slots it freed. One
// fence for all the stores before it, which then leave in one burst.
inline void wakeOtherSide(Lane& outgoing, Lane& incoming) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (outgoing.readerSleeping.load(std::memory_order_relaxed) != 0) forceWake(outgoing.readerWake);
  if (incoming.writerSleeping.load(std::memory_order_relaxed) != 0) forceWake(incoming.writerWake);
}

// True when the reader has freed every packet sent. Readers free slots in
// order, so the newest packet's slot tells.
inline bool allFreed(Lane& lane) {
  if (lane.pendingCount == 0) return true;
  if (lane.slots[lane.sentSlot].state->load(std::memory_order_acquire) != freeSlot) return false;
  lane.pendingCount = 0;
  lane.pendingBytes = 0;
  return true;
}

// Drops the oldest pending packets that the reader has freed.
void forgetReadPackets(Lane& lane) {
  if (allFreed(lane)) return;
  while (lane.pendingCount > 0) {
    const Lane::Pending& oldest = lane.pending[lane.pendingFirst];
    if (lane.slots[oldest.slot].state->load(std::memory_order_acquire) != freeSlot) return;
    lane.pendingBytes -= oldest.length;
    lane.pendingFirst = (lane.pendingFirst + 1) % slotCount;
    --lane.pendingCount;
  }
}

std::uint32_t nextWriteSlot(const Lane& lane) {
  return lane.pendingCount == 0 ? 0 : (lane.sentSlot + 1) % slotCount;
}

// Bytes of the pending packets that the reader has not taken yet. A packet
// taken still holds its slot for a while (see releaseHeld), but not its
// share of the buffer.
std::uint32_t unreadBytes(const Lane& lane) {
  std::uint64_t read = lane.packetsRead.load(std::memory_order_acquire);
  std::uint64_t oldest = lane.packetsSent - lane.pendingCount;
  std::uint32_t bytes = lane.pendingBytes;
  for (std::uint32_t i = 0; i < lane.pendingCount && oldest + i < read; ++i)
    bytes -= lane.pending[(lane.pendingFirst + i) % slotCount].length;
  return bytes;
}

// How many of `size` bytes the next packet may take; 0 while there is no room.
std::uint32_t room(Lane& lane, std::size_t size) {
  forgetReadPackets(lane);
  if (lane.pendingCount == slotCount) return 0;
  std::size_t wanted = std::min<std::size_t>(size, lane.slots[nextWriteSlot(lane)].capacity);
  std::uint32_t unread = lane.pendingBytes;
  if (unread + wanted > lane.capacity) unread = unreadBytes(lane);
  if (unread >= lane.capacity) return 0;
  return static_cast<std::uint32_t>(std::min<std::size_t>(wanted, lane.capacity - unread));
}

inline void publishPacket(Lane& lane, std::uint32_t slot, const char* data, std::uint32_t length) {
  const SlotView& view = lane.slots[slot];
  copyShort(view.bytes, data, length);
  *view.length = static_cast<std::uint8_t>(length);
  view.state->store(occupiedState(lane.packetsSent), std::memory_order_release);
  ++lane.packetsSent;
  lane.sentSlot = slot;
  lane.pending[(lane.pendingFirst + lane.pendingCount) % slotCount] = {slot, length};
  ++lane.pendingCount;
  lane.pendingBytes += length;
}

// The slot that holds the next packet, or slotCount while it has not come.
inline std::uint32_t nextReadSlot(const Lane& lane) {
  std::uint32_t expected = occupiedState(lane.packetsRead.load(std::memory_order_relaxed));
  if (lane.slots[0].state->load(std::memory_order_acquire) == expected) return 0;
  std::uint32_t following = (lane.readSlot + 1) % slotCount;
  if (lane.slots[following].state->load(std::memory_order_acquire) == expected) return following;
  return slotCount;
}

// Frees the slot of the last packet read. A read leaves it held until the
// end's next call, so that in an exchange the freeing and the reply go out
// together: freeing at once would take the cache line from the other core,
// which spins on it, only for the reply to take it back.
inline bool releaseHeld(Lane& lane) {
  if (lane.heldSlot == slotCount) return false;
  lane.slots[lane.heldSlot].state->store(freeSlot, std::memory_order_release);
  lane.heldSlot = slotCount;
  return true;
}

void closeWriter(Lane& lane) {
  lane.writerClosed.store(true, std::memory_order_seq_cst);
  forceWake(lane.readerWake);
}

void closeReader(Lane& lane) {
  lane.readerClosed.store(true, std::memory_order_seq_cst);
  forceWake(lane.writerWake);
}

struct Instance {
  FirstSlots first;
  std::array<OtherSlot, slotCount - 1> toServerSlots;
  std::array<OtherSlot, slotCount - 1> toClientSlots;
  Lane toServer;
  Lane toClient;
  std::mutex mutex;
  std::condition_variable connected;
  bool clientOpened = false;
  bool serverOpen = true;

  Instance() {
    toServer.slots[0] = first.toServer.view();
    toClient.slots[0] = first.toClient.view();
    for (std::uint32_t i = 1; i < slotCount; ++i) {
      toServer.slots[i] = toServerSlots[i - 1].slot.view();
      toClient.slots[i] = toClientSlots[i - 1].slot.view();
    }
  }
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::vector<std::shared_ptr<Instance>>, std::less<>> pipes;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

constexpr std::string_view pipePrefix = R"(\\.\pipe\)";

}  // namespace

struct PipeEnd {
  PipeEnd(std::shared_ptr<Instance> shared, bool serverEnd)
      : instance(std::move(shared)),
        incoming(serverEnd ? instance->toServer : instance->toClient),
        outgoing(serverEnd ? instance->toClient : instance->toServer),
        server(serverEnd) {}
  std::shared_ptr<Instance> instance;
  Lane& incoming;
  Lane& outgoing;
  bool server;
  bool closedLanes = false;
};

PipeHandle createNamedPipe(std::string_view name, const PipeParameters& parameters) {
  if (name.size() <= pipePrefix.size() || name.substr(0, pipePrefix.size()) != pipePrefix)
    return nullptr;
  if (parameters.maxInstances == 0 || parameters.inputBufferSize == 0 ||
      parameters.outputBufferSize == 0)
    return nullptr;
  Registry& all = registry();
  std::lock_guard lock(all.mutex);
  auto& instances = all.pipes[std::string(name)];
  if (instances.size() >= parameters.maxInstances) return nullptr;
  auto instance = std::make_shared<Instance>();
  instance->toClient.capacity = parameters.outputBufferSize;
  instance->toServer.capacity = parameters.inputBufferSize;
  instances.push_back(instance);
  return new PipeEnd(instance, true);
}

PipeHandle openNamedPipe(std::string_view name) {
  Registry& all = registry();
  std::lock_guard lock(all.mutex);
  auto found = all.pipes.find(name);
  if (found == all.pipes.end()) return nullptr;
  for (auto& instance : found->second) {
    std::lock_guard instanceLock(instance->mutex);
    if (instance->serverOpen && !instance->clientOpened) {
      instance->clientOpened = true;
      instance->connected.notify_all();
      return new PipeEnd(instance, false);
    }
  }
  return nullptr;
}

bool connectNamedPipe(PipeHandle server, std::uint32_t timeoutMs) {
  Instance& instance = *server->instance;
  std::unique_lock lock(instance.mutex);
  return instance.connected.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return instance.clientOpened; });
}

namespace {

// Waits for the next packet: its slot, or slotCount when the time is up or,
// with `ended` set, the writer has gone.
[[gnu::noinline]] std::uint32_t awaitPacket(Lane& lane, std::uint32_t timeoutMs, bool& ended) {
  std::uint32_t slot = slotCount;
  ended = waitFor([&] { return (slot = nextReadSlot(lane)) != slotCount; },
                  [&] { return lane.writerClosed.load(std::memory_order_acquire); },
                  lane.readerSpinner, lane.readerSleeping, lane.readerWake, timeoutMs);
  // A writer's last packets come before its close.
  if (slot == slotCount) slot = nextReadSlot(lane);
  return slot;
}

// Marks the packet in `slot` as read. Its slot stays held (see releaseHeld);
// true when that freed the slot of an earlier one.
bool takePacket(Lane& lane, std::uint32_t slot) {
  lane.offset = 0;
  lane.readSlot = slot;
  lane.packetsRead.store(lane.packetsRead.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  bool freed = releaseHeld(lane);
  lane.heldSlot = slot;
  return freed;
}

// The general reads and writes, out of line so that the lock-step path in
// readPipe and writePipe stays short: the other side waits for every
// instruction of it.
[[gnu::noinline]] long readPackets(PipeEnd& end, char* bytes, std::size_t capacity, std::uint32_t slot,
                                   std::size_t taken) {
  Lane& lane = end.incoming;
  bool freed = false;
  for (;;) {
    const SlotView& view = lane.slots[slot];
    std::uint32_t left = *view.length - lane.offset;
    auto count = static_cast<std::uint32_t>(std::min<std::size_t>(left, capacity - taken));
    copyShort(bytes + taken, view.bytes + lane.offset, count);
    taken += count;
    if (count < left) {
      lane.offset += count;
      break;
    }
    freed = takePacket(lane, slot) || freed;
    if (taken == capacity || (slot = nextReadSlot(lane)) == slotCount) break;
  }
  if (freed) wakeOtherSide(end.outgoing, lane);
  return static_cast<long>(taken);
}

[[gnu::noinline]] bool writePackets(PipeEnd& end, const char* bytes, std::size_t size) {
  Lane& lane = end.outgoing;
  releaseHeld(end.incoming);
  while (size > 0) {
    std::uint32_t length = room(lane, size);
    if (length == 0) {
      // The reader makes room only once it sees what is already written.
      wakeOtherSide(lane, end.incoming);
      waitFor([&] { return (length = room(lane, size)) > 0; },
              [&] { return lane.readerClosed.load(std::memory_order_acquire); },
              lane.writerSpinner, lane.writerSleeping, lane.writerWake, 50);
      if (length == 0) {
        if (lane.readerClosed.load(std::memory_order_acquire)) return false;
        continue;
      }
    }
    if (lane.readerClosed.load(std::memory_order_relaxed)) return false;
    publishPacket(lane, nextWriteSlot(lane), bytes, length);
    bytes += length;
    size -= length;
  }
  wakeOtherSide(lane, end.incoming);
  return true;
}

}  // namespace

long readPipe(PipeHandle end, void* buffer, std::size_t capacity, std::uint32_t timeoutMs) {
  if (end->closedLanes) return pipeBroken;
  Lane& lane = end->incoming;
  auto* bytes = static_cast<char*>(buffer);
  if (releaseHeld(lane)) wakeOtherSide(end->outgoing, lane);
  std::uint32_t slot = nextReadSlot(lane);
  if (slot == slotCount) {
    bool ended = false;
    slot = awaitPacket(lane, timeoutMs, ended);
    if (slot == slotCount) return ended ? pipeBroken : pipeTimedOut;
  }
  // The lock-step case: one whole packet, and none behind it.
  const SlotView& view = lane.slots[slot];
  std::uint32_t length = *view.length;
  if (lane.offset != 0 || length > capacity) return readPackets(*end, bytes, capacity, slot, 0);
  copyShort(bytes, view.bytes, length);
  takePacket(lane, slot);
  if (length < capacity && (slot = nextReadSlot(lane)) != slotCount)
    return readPackets(*end, bytes, capacity, slot, length);
  return static_cast<long>(length);
}

bool writePipe(PipeHandle end, const void* data, std::size_t size) {
  if (end->closedLanes) return false;
  Lane& lane = end->outgoing;
  auto* bytes = static_cast<const char*>(data);
  // The lock-step case: everything written before has been read and freed,
  // and the bytes fit the first slot.
  if (size == 0 || size > lane.slots[0].capacity || size > lane.capacity || !allFreed(lane))
    return writePackets(*end, bytes, size);
  if (lane.readerClosed.load(std::memory_order_relaxed)) return false;
  releaseHeld(end->incoming);
  publishPacket(lane, 0, bytes, static_cast<std::uint32_t>(size));
  wakeOtherSide(lane, end->incoming);
  return true;
}

static void closeLanes(PipeEnd& end) {
  if (end.closedLanes) return;
  end.closedLanes = true;
  closeWriter(end.outgoing);
  closeReader(end.incoming);
}

void disconnectNamedPipe(PipeHandle server) {
  // The client end sees both directions closed, as if the server had gone.
  closeLanes(*server);
}

void closePipe(PipeHandle end) {
  if (end == nullptr) return;
  closeLanes(*end);
  if (end->server) {
    Registry& all = registry();
    std::lock_guard lock(all.mutex);
    {
      std::lock_guard instanceLock(end->instance->mutex);
      end->instance->serverOpen = false;
    }
    for (auto it = all.pipes.begin(); it != all.pipes.end(); ++it) {
      auto& instances = it->second;
      instances.erase(std::remove(instances.begin(), instances.end(), end->instance), instances.end());
      if (instances.empty()) {
        all.pipes.erase(it);
        break;
      }
    }
  }
  delete end;
}

}  // namespace visor
