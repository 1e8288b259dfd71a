// An interrupt while a tool runs: the watcher records the signal and kills the tool with every
// process it started, and nothing is started after it. The watcher is process-wide and an
// interrupt lasts to the end of the process, so this is a test program of its own.
#include "host/interrupts.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "host/tool_run.h"
#include "testing/child_process.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Whether a process is gone: not there, or only its exit status left.
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || text.compare(close + 2, 1, "Z") == 0;
}

TEST(Interrupts, AnInterruptKillsTheRunningToolWithItsChildrenAndStartsNothingMore) {
    TemporaryDirectory scratch;
    watchInterrupts();
    ASSERT_TRUE(interruptsWatched());
    ASSERT_FALSE(interruptRequested());
    ToolCommand command;
    const std::string started = scratch.file("started");
    // The tool waits for a child of its own, which must go with it.
    command.arguments = {"sh", "-c", "sleep 600 & echo $! > \"$0.new\"; mv \"$0.new\" \"$0\"; wait",
                         started};
    std::future<ToolResult> running =
        std::async(std::launch::async, [&] { return runTool(command); });
    // As long as the tool takes to start: no clock decides anything here.
    while (!fs::exists(started)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pid_t child = 0;
    std::ifstream(started) >> child;
    ASSERT_GT(child, 0);

    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    const ToolResult result = running.get();
    EXPECT_TRUE(result.interrupted);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(failureOf(result), "sh was killed by signal 9 (Killed)");
    EXPECT_TRUE(interruptRequested());
    EXPECT_EQ(interruptSignal(), SIGTERM);
    // SIGKILL ends it at once; the bound only turns a child left alive into a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ended(child) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ended(child)) << "the tool's child " << child << " outlived the interrupt";
    kill(child, SIGKILL);

    ToolCommand later;
    later.arguments = {"true"};
    const ToolResult refused = runTool(later);
    EXPECT_TRUE(refused.interrupted);
    EXPECT_FALSE(refused.started());
    EXPECT_EQ(failureOf(refused), "true was not started: the runner is interrupted");
}

}  // namespace
}  // namespace host
