// Every text of process isolation: why a program could not be started, why a run could not be
// made, why runs cannot be isolated here.
#pragma once

#include <cstring>
#include <string>

namespace isolation::messages {

// Builds the wording of isolation failures, one function to a failure, so that callers pass only
// the path, step or errno that varies. Functions that take an errno end in withReason, which adds
// a colon and the system's text for it; the others return the bare sentence, which a caller can
// wrap itself, as runPlain does with cannotStartRun. withReason needs the errno saved at the
// failing call, since any later call may change it. Results are strings of the caller's own,
// except setupStepName's pointer to static text.
inline std::string withReason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// The program's own failures (its run is a start failure).
inline std::string cannotExecute() { return "cannot execute the program"; }
inline std::string cannotEnterDirectory() { return "cannot enter the working directory"; }
// The argument is the bare word that completes the sentence: "input" gives "cannot open standard
// input".
inline std::string cannotOpenStandardStream(const std::string& stream) {
    return "cannot open standard " + stream;
}
inline std::string cannotSetLimit() { return "cannot set a resource limit"; }

// A run that could not be made (the runner's failure).
inline std::string cannotMakePipe() { return "cannot make a pipe for a run"; }
inline std::string cannotStartRun() { return "cannot start a run"; }
inline std::string cannotPrepareGroup(const std::string& path) {
    return "cannot ready the slot's control group (" + path + ")";
}
inline std::string cannotMakeNetwork() { return "cannot make a network namespace for a slot"; }
inline std::string cannotMakeSlotFileSystem(const std::string& step) {
    return "cannot make the file system of a slot (" + step + ")";
}
inline std::string cannotBind(const std::string& path) {
    return "cannot bind " + path + " into a run's sandbox";
}
inline std::string cannotCopy(const std::string& path) {
    return "cannot open " + path + " to copy it into a run's sandbox";
}
inline std::string cannotMakeSlotGroup() { return "cannot make a control group for a slot"; }
inline std::string groupNotEmpty() {
    return "a process of an earlier run stays in the slot's control group";
}
// The step is a noun phrase such as setupStepName returns: for step 3 the text ends in "(the file
// system)".
inline std::string sandboxStepFailed(const std::string& step) {
    return "cannot make a run's sandbox (" + step + ")";
}
inline std::string sandboxEndedUnreported() {
    return "the sandbox's first process ended without reporting the program's end";
}
// The cast drops the fraction: a limit of 10.0 reads "10 s", one of 2.5 reads "2 s".
inline std::string sandboxTooSlow(double seconds) {
    return "the sandbox was not made within " + std::to_string(static_cast<int>(seconds)) + " s";
}
inline std::string cannotMakeRunSpace(const std::string& directory, int error) {
    return withReason("cannot mount the run's space on " + directory, error);
}
inline std::string cannotMakeFilter(const std::string& call) {
    return "libseccomp cannot make the runs' system call filter (" + call + " failed)";
}

// The steps of making a sandbox, named in its failure.
inline const char* setupStepName(int step) {
    // Indexed by the value of init::SetupStep, which starts at 1, so the empty entry only fills
    // place 0. A step added to the enum needs its name at the same place here.
    static const char* const names[] = {"",
                                        "new namespaces",
                                        "the host name",
                                        "the file system",
                                        "the switch to the sandbox's root",
                                        "standard input",
                                        "the standard streams",
                                        "resource limits",
                                        "the system call filter",
                                        "the sandbox's init",
                                        "the control group",
                                        "the run's user (its uid, or a user namespace of its own)"};
    // The number may come from another process, so it is checked before it is used as an index.
    // The table has 12 entries: 1 to 11 give a name (11 is the run's user), while 0, 12 or a
    // negative step gives "an unknown step".
    return step > 0 && step < static_cast<int>(sizeof names / sizeof *names) ? names[step]
                                                                             : "an unknown step";
}

// Why runs cannot be isolated here; one line each, followed by how to judge anyway.
inline std::string inChroot() {
    // No errno here: this is a state that was found, not a call that failed.
    return "the runner is in a chroot (its / is no mount point), where no sandbox can be made: run "
           "it outside the chroot";
}
inline std::string noPrivateMounts(int error) {
    return withReason("cannot make a private mount namespace for the runs", error);
}
inline std::string userNamespacesDisabled(int error) {
    return withReason(
        "user namespaces are disabled here (a runner that is not root needs them: "
        "kernel.unprivileged_userns_clone, user.max_user_namespaces)",
        error);
}
inline std::string initMissing(const std::string& path, int error) {
    // The hint stands before the reason, so with ENOENT the line ends in "(is the build
    // complete?): No such file or directory".
    return withReason("cannot open the sandbox's init " + path + " (is the build complete?)",
                      error);
}
inline std::string cannotMakeRoot(const std::string& path, int error) {
    // The path comes last so that the errno's text follows it directly.
    return withReason("cannot make the directory the sandboxes' roots are built on, " + path,
                      error);
}
inline std::string sandboxDoesNotWork(const std::string& why) {
    return "a sandbox cannot be made here: " + why;
}

}  // namespace isolation::messages
