#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <memory>

#include "platform/linux/signals.h"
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

// Ctrl-Z under a wrapper: the system may stop the process (SIGTTOU) before
// it acts on the request, and the shell continues it with fg; it must not
// then stop itself again, with nobody left to continue it. A request acted
// on at once does stop it. Tried in a child with a process group of its
// own, which the system stops (in an orphaned group it would not).
TEST(Suspend, AStopThatHappenedIsNotRepeated) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    installSignalHandlers();
    SuspendRequest request;
    raise(SIGTSTP);
    if (!takeSuspendRequest(request)) _exit(10);
    raise(SIGSTOP);  // as the terminal would, before the request is acted on
    suspendProcess(request);
    if (write(pipeEnds[1], "1", 1) != 1) _exit(11);
    raise(SIGTSTP);
    if (!takeSuspendRequest(request)) _exit(12);
    suspendProcess(request);
    _exit(0);
  }
  close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP) << status;
  kill(child, SIGCONT);
  pollfd marker{pipeEnds[0], POLLIN, 0};
  bool goneOn = poll(&marker, 1, 20000) == 1;
  if (!goneOn) kill(child, SIGKILL);
  ASSERT_TRUE(goneOn) << "stopped itself again after the continue";
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTSTP) << status;
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  close(pipeEnds[0]);
}

}  // namespace
}  // namespace visor
