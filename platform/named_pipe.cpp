#include "platform/named_pipe.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/address_wait.h"

namespace visor {

namespace {

// One direction of a pipe. Bytes travel in cache-line packets whose
// sequence word sits beside the bytes, so a handoff costs one cache-line
// transfer instead of two (index, then data). The reader spins a bounded
// while before it sleeps: a futex wake-up costs microseconds, a transfer
// between cores a fraction of one. Sleepers wait on a wake counter that
// the other side bumps, so no wake-up is lost between check and sleep.
struct Lane {
  static constexpr std::uint32_t slotCount = 8;
  static constexpr std::size_t slotBytes = 56;

  struct alignas(64) Slot {
    std::atomic<std::uint32_t> sequence{0};  // packet number + 1 once published
    std::uint32_t length = 0;
    char bytes[slotBytes];
  };

  std::array<Slot, slotCount> slots;

  // Written by the reader.
  alignas(64) std::atomic<std::uint32_t> consumed{0};
  alignas(64) std::atomic<std::uint32_t> readerSleeping{0};
  std::atomic<std::uint32_t> readerWake{0};
  alignas(64) std::atomic<std::uint32_t> writerSleeping{0};
  std::atomic<std::uint32_t> writerWake{0};
  alignas(64) std::atomic<bool> writerClosed{false};
  std::atomic<bool> readerClosed{false};

  // The writer's own bookkeeping.
  alignas(64) std::uint32_t published = 0;
  std::uint32_t consumedSeen = 0;
  std::array<std::uint32_t, slotCount> lengths{};
  std::uint32_t capacity = 255;

  // The reader's own bookkeeping.
  alignas(64) std::uint32_t next = 0;
  std::uint32_t offset = 0;
};

unsigned spinLimit() {
  static const unsigned limit = usableCpuCount() > 1 ? 2000 : 0;
  return limit;
}

// Waits until `ready()` holds or `stop()` does, or the time is up; false on timeout.
template <class Ready, class Stop>
bool waitFor(Ready ready, Stop stop, std::atomic<std::uint32_t>& sleeping,
             std::atomic<std::uint32_t>& wake, std::uint32_t timeoutMs) {
  for (unsigned i = spinLimit(); i > 0; --i) {
    if (ready() || stop()) return true;
    cpuRelax();
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::uint32_t seen = wake.load(std::memory_order_acquire);
    sleeping.store(1, std::memory_order_seq_cst);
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

void wake(std::atomic<std::uint32_t>& sleeping, std::atomic<std::uint32_t>& counter) {
  if (sleeping.load(std::memory_order_seq_cst) != 0) {
    counter.fetch_add(1, std::memory_order_seq_cst);
    wakeAllOnAddress(counter);
  }
}

void forceWake(std::atomic<std::uint32_t>& counter) {
  counter.fetch_add(1, std::memory_order_seq_cst);
  wakeAllOnAddress(counter);
}

std::uint32_t bytesInFlight(const Lane& lane) {
  std::uint32_t total = 0;
  for (std::uint32_t p = lane.consumedSeen; p != lane.published; ++p)
    total += lane.lengths[p % Lane::slotCount];
  return total;
}

bool hasRoom(Lane& lane, std::uint32_t length) {
  auto fits = [&] {
    return lane.published - lane.consumedSeen < Lane::slotCount &&
           bytesInFlight(lane) + length <= lane.capacity;
  };
  if (fits()) return true;
  lane.consumedSeen = lane.consumed.load(std::memory_order_seq_cst);
  return fits();
}

bool writeLane(Lane& lane, const char* data, std::size_t size) {
  while (size > 0) {
    auto length = static_cast<std::uint32_t>(std::min({size, Lane::slotBytes, std::size_t{lane.capacity}}));
    while (!hasRoom(lane, length)) {
      if (lane.readerClosed.load(std::memory_order_acquire)) return false;
      waitFor([&] { return hasRoom(lane, length); },
              [&] { return lane.readerClosed.load(std::memory_order_seq_cst); }, lane.writerSleeping,
              lane.writerWake, 50);
    }
    if (lane.readerClosed.load(std::memory_order_relaxed)) return false;
    Lane::Slot& slot = lane.slots[lane.published % Lane::slotCount];
    std::memcpy(slot.bytes, data, length);
    slot.length = length;
    lane.lengths[lane.published % Lane::slotCount] = length;
    ++lane.published;
    slot.sequence.store(lane.published, std::memory_order_seq_cst);
    wake(lane.readerSleeping, lane.readerWake);
    data += length;
    size -= length;
  }
  return true;
}

bool packetReady(const Lane& lane) {
  return lane.slots[lane.next % Lane::slotCount].sequence.load(std::memory_order_acquire) ==
         lane.next + 1;
}

long readLane(Lane& lane, char* buffer, std::size_t capacity, std::uint32_t timeoutMs) {
  if (!packetReady(lane)) {
    bool ready = waitFor([&] { return packetReady(lane); },
                         [&] { return lane.writerClosed.load(std::memory_order_seq_cst); },
                         lane.readerSleeping, lane.readerWake, timeoutMs);
    if (!packetReady(lane)) return ready ? pipeBroken : pipeTimedOut;
  }
  std::size_t taken = 0;
  while (taken < capacity && packetReady(lane)) {
    Lane::Slot& slot = lane.slots[lane.next % Lane::slotCount];
    std::size_t count = std::min<std::size_t>(slot.length - lane.offset, capacity - taken);
    std::memcpy(buffer + taken, slot.bytes + lane.offset, count);
    taken += count;
    lane.offset += static_cast<std::uint32_t>(count);
    if (lane.offset == slot.length) {
      lane.offset = 0;
      ++lane.next;
      lane.consumed.store(lane.next, std::memory_order_seq_cst);
      wake(lane.writerSleeping, lane.writerWake);
    }
  }
  return static_cast<long>(taken);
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
  Lane toServer;
  Lane toClient;
  std::mutex mutex;
  std::condition_variable connected;
  bool clientOpened = false;
  bool serverOpen = true;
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
  std::shared_ptr<Instance> instance;
  bool server = false;
  bool closedLanes = false;
  Lane& outgoing() { return server ? instance->toClient : instance->toServer; }
  Lane& incoming() { return server ? instance->toServer : instance->toClient; }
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
  return new PipeEnd{instance, true};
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
      return new PipeEnd{instance, false};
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

long readPipe(PipeHandle end, void* buffer, std::size_t capacity, std::uint32_t timeoutMs) {
  if (end->closedLanes) return pipeBroken;
  return readLane(end->incoming(), static_cast<char*>(buffer), capacity, timeoutMs);
}

bool writePipe(PipeHandle end, const void* data, std::size_t size) {
  if (end->closedLanes) return false;
  return writeLane(end->outgoing(), static_cast<const char*>(data), size);
}

static void closeLanes(PipeEnd& end) {
  if (end.closedLanes) return;
  end.closedLanes = true;
  closeWriter(end.outgoing());
  closeReader(end.incoming());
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
