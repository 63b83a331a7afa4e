/*
 * Checks leaveCpu on Linux. Given the CPU the thread runs on, it moves the thread to another CPU
 * it may use and leaves the thread's affinity mask as it was. It returns false and stays put when
 * the mask allows only that CPU, and it also returns false when given -1.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <thread>

#include "platform/address_wait.h"

namespace visor {
namespace {

cpu_set_t affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // pid 0 reads the mask of the calling thread.
  sched_getaffinity(0, sizeof set, &set);
  return set;
}

bool setAffinity(const cpu_set_t& set) { return sched_setaffinity(0, sizeof set, &set) == 0; }

// Each case in a thread of its own, so that the test process keeps its CPUs.
template <class Case>
void inThread(Case check) {
  // The lambda runs and is joined at once, so any change it makes to the affinity mask ends with
  // that thread.
  std::thread thread(check);
  thread.join();
}

TEST(LeaveCpu, MovesToAnotherCpuAndKeepsTheCpusItMayRunOn) {
  const cpu_set_t process = affinity();
  // With a single allowed CPU there is nowhere to move, so the first case cannot be tried.
  if (CPU_COUNT(&process) < 2) GTEST_SKIP() << "one CPU allowed";
  inThread([] {
    const cpu_set_t allowed = affinity();
    const int before = currentCpu();
    ASSERT_GE(before, 0);
    EXPECT_TRUE(leaveCpu(before));
    EXPECT_NE(currentCpu(), before);
    const cpu_set_t after = affinity();
    EXPECT_TRUE(CPU_EQUAL(&allowed, &after));
  });
}

TEST(LeaveCpu, StaysWhereThereIsNoOtherCpu) {
  inThread([] {
    const int cpu = currentCpu();
    ASSERT_GE(cpu, 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Pins the thread to the CPU it is already on, which leaves leaveCpu no other CPU to pick.
    CPU_SET(static_cast<std::size_t>(cpu), &one);
    ASSERT_TRUE(setAffinity(one));
    EXPECT_FALSE(leaveCpu(cpu));
    EXPECT_EQ(currentCpu(), cpu);
    const cpu_set_t after = affinity();
    EXPECT_TRUE(CPU_EQUAL(&one, &after));
    EXPECT_FALSE(leaveCpu(-1));
  });
}

}  // namespace
}  // namespace visor
