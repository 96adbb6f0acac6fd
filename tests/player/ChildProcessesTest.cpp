#include "ChildProcesses.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace glimmora {
namespace {

using namespace std::chrono_literals;

// Reaps until no more than `left` run; false when that does not come within a minute (a hang guard,
// not a measure).
bool reapUntil(ChildProcesses& children, size_t left) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (children.reap() > left) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A zombie still answers kill(pid, 0); a collected child is gone.
bool collected(pid_t pid) {
    return kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(ChildProcesses, EndedChildrenAreCollectedWithoutWaitingForTheOthers) {
    ChildProcesses children;
    const pid_t slow = children.start({"sleep", "600"});
    ASSERT_GT(slow, 0);
    // Ended whatever the test's outcome, so a failure leaves nothing running.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> ender(
        &slow, [](const pid_t* pid) { kill(*pid, SIGKILL); });
    const pid_t quick[] = {children.start({"true"}), children.start({"sh", "-c", "exit 3"})};
    for (const pid_t pid : quick) ASSERT_GT(pid, 0);

    // The quick ones go while the slow one still runs: reaping never waits for it.
    ASSERT_TRUE(reapUntil(children, 1));
    for (const pid_t pid : quick) EXPECT_TRUE(collected(pid)) << pid;
    EXPECT_FALSE(collected(slow));

    ASSERT_EQ(kill(slow, SIGKILL), 0);  // what a viewer the user closes amounts to
    ASSERT_TRUE(reapUntil(children, 0));
    EXPECT_TRUE(collected(slow));
}

TEST(ChildProcesses, AProgramThatIsNotThereIsNotStarted) {
    ChildProcesses children;
    EXPECT_EQ(children.start({"glimmora-no-such-program"}), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(children.start({}), -1);
    EXPECT_EQ(children.reap(), 0u);
}

}  // namespace
}  // namespace glimmora
