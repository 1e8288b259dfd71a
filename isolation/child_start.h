// Starting a run's first process: in fresh namespaces with the sandbox's file system (isolated),
// or in a session of its own (not isolated). Everything the child needs is prepared by the caller
// as plain data, so that the child, which shares the runner's memory until its exec, makes only
// async-signal-safe calls.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>

namespace isolation {

// One step of building a sandbox's file system.
struct MountStep {
    enum Kind {
        Directory,  // mkdir target
        File,       // an empty file at target (a place to bind a file on)
        Link,       // symlink source at target
        Mount,      // mount source on target (type, flags, data as mount(2) takes them)
        ReadOnly,   // remount the bind at target read-only, keeping the flags `flags` names
        Attach,     // put the detached mount `descriptor` (a bind made by open_tree) at target
        Copy,       // a new file at target (mode `flags`) holding all of the open file `descriptor`
        Detach,     // unmount target lazily: what was bound from it stays
    };
    Kind kind;
    const char* source;
    const char* target;
    const char* type;
    unsigned long flags;
    const char* data;
    int descriptor = -1;
};

struct ChildLimit {
    int resource;
    rlim_t soft, hard;
};

struct SandboxPlan {
    int namespaces;  // CLONE_NEW* flags
    int network;     // the network namespace to enter
    // The slot's file system (makeSlotFileSystem): entered, then copied for the run alone, which
    // `steps` complete with the run's own mounts, on paths seen from inside.
    int fileSystem;
    const MountStep* steps;
    std::size_t stepCount;
    const char* directory;  // where the program starts, seen from inside
    const char* standardInput;
    int outputPipe, errorPipe;
    int reportPipe;  // init's report pipe; the child's own failures go there too
    int execPipe;    // closed by the program's exec
    int filterFile;  // the program's system call filter
    const int* groups;
    int groupCount;
    int initFile;  // init's executable, opened
    const ChildLimit* limits;
    std::size_t limitCount;
    char* const* argv;  // init's
    char* const* environment;
};

// A network namespace of its own (only loopback, down), held by the descriptor returned (-1 with
// errno when it cannot be made).
int makeNetworkNamespace();

// A slot's file system: a mount namespace whose root `steps` build on the host directory `root`,
// with nothing of the host's tree left beside it. Every run of the slot starts from a copy of it,
// so that a run makes only its own few mounts. Held by the descriptor returned (-1 with errno and
// the failed step in `failedStep`, the index of the mount step in `failedMount`);
// `rootDirectory` gets its root (O_PATH), where the runner removes what a run's steps left there.
int makeSlotFileSystem(const MountStep* steps, std::size_t stepCount, const char* root,
                       int& rootDirectory, int& failedStep, int& failedMount);

// Starts the sandbox's first process; its pid (or -1 with errno), and a pidfd of it in `pidfd`.
pid_t startSandbox(const SandboxPlan& plan, int& pidfd);

struct PlainPlan {
    const char* program;
    char* const* argv;
    const char* workingDirectory;  // nullptr: stay
    const char* standardInput;
    int outputPipe, errorPipe;
    int failurePipe;  // close-on-exec: a failure before exec writes {step, errno}
    const ChildLimit* limits;
    std::size_t limitCount;
};

// What the child of a run without isolation reports when it cannot reach exec.
struct PlainFailure {
    int step;
    int error;
};
enum PlainStep { PlainDirectory = 1, PlainInput, PlainStreams, PlainLimits, PlainExec };

pid_t startPlain(const PlainPlan& plan);

}  // namespace isolation
