// Starting a run's first process: in fresh namespaces with the sandbox's file system (isolated),
// or in a session of its own (not isolated). Everything the child needs is prepared by the caller
// as plain data, so that the child, which shares the runner's memory until its exec, makes only
// async-signal-safe calls.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>

namespace isolation {

// One step of building the sandbox's file system, on host paths below its root.
struct MountStep {
    enum Kind {
        Directory,  // mkdir target
        File,       // an empty file at target (a place to bind a file on)
        Link,       // symlink source at target
        Mount,      // mount source on target (type, flags, data as mount(2) takes them)
        ReadOnly,   // remount the bind at target read-only, keeping the flags `flags` names
        Owner,      // chown target (a host directory the run writes in) to uid and gid
    };
    Kind kind;
    const char* source;
    const char* target;
    const char* type;
    unsigned long flags;
    const char* data;
    uid_t uid;
    gid_t gid;
};

struct ChildLimit {
    int resource;
    rlim_t soft, hard;
};

struct SandboxPlan {
    int namespaces;  // CLONE_NEW* flags
    int network;     // the network namespace to enter
    const MountStep* steps;
    std::size_t stepCount;
    const char* root;       // the host directory the root is built on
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
