// What the runner and the launcher agree on. The launcher is the sandbox's last step before the
// program: bubblewrap starts it, it tells the runner that the sandbox is made, waits for the
// runner's answer and then becomes the program, so that the runner reads the CPU time the sandbox
// took at the very moment the program starts.
#pragma once

namespace isolation::launcher {

// The launcher's end of its channel with the runner (a stream socket): the launcher writes
// `ready` on it, reads one byte back, and once the program cannot be started writes the exec's
// errno (an int) on it. Gone from the program: closed on its exec.
constexpr int channelDescriptor = 5;
// The launcher's own executable, which bubblewrap starts through /proc/self/fd; the launcher
// closes it at once.
constexpr int fileDescriptor = 6;
constexpr char ready = 'r';
constexpr char start = 's';
// The launcher's exit code when the program was not started.
constexpr int notStarted = 127;

}  // namespace isolation::launcher
