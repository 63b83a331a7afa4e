#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <future>
#include <memory>

#include "platform/thread.h"

namespace visor {
namespace {

// A stop signal must interrupt the main thread's waits, so the generator
// thread never takes one; and starting it leaves the main thread's mask alone.
TEST(GeneratorThread, BlocksTheSignalsTheMainThreadActsOn) {
  // Shared, since the detached thread may still be leaving set_value.
  auto seen = std::make_shared<std::promise<sigset_t>>();
  auto mask = seen->get_future();
  ASSERT_FALSE(startDetachedThread([seen] {
    sigset_t current;
    pthread_sigmask(SIG_SETMASK, nullptr, &current);
    seen->set_value(current);
  }));
  sigset_t generator = mask.get();
  sigset_t main;
  pthread_sigmask(SIG_SETMASK, nullptr, &main);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGRTMIN, SIGTSTP, SIGCONT, SIGWINCH}) {
    EXPECT_EQ(sigismember(&generator, signal), 1) << signal;
    EXPECT_EQ(sigismember(&main, signal), 0) << signal;
  }
  for (int signal : {SIGSEGV, SIGABRT, SIGBUS}) EXPECT_EQ(sigismember(&generator, signal), 0) << signal;
}

}  // namespace
}  // namespace visor
