#pragma once

#include <deque>

#include "platform/console.h"

namespace visor {

// Records waiting to be read. Terminals and pipes report no key releases,
// so each key becomes its press and its release, handed out one per read:
// the read that follows an accepted entry then takes the release at once.
struct KeyQueue {
  std::deque<InputRecord> records;

  void pushKey(std::uint16_t virtualKeyCode) {
    records.push_back(InputRecord{keyEventType, true, virtualKeyCode});
    records.push_back(InputRecord{keyEventType, false, virtualKeyCode});
  }
  bool takeOne(InputRecord* out, std::uint32_t capacity, std::uint32_t& read) {
    read = 0;
    if (records.empty() || capacity == 0) return false;
    out[0] = records.front();
    records.pop_front();
    read = 1;
    return true;
  }
};

}  // namespace visor
