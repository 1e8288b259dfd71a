// The runs' seccomp filters, written with libseccomp and exported as BPF so that a child loads
// them with one prctl.
#include "isolation/system_call_filter.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include "isolation/descriptor.h"
#include "isolation/messages.h"
#include "isolation/sandbox_error.h"

namespace isolation {
namespace {

// Calls newer than the system's headers, by their x86-64 numbers (the filter admits that
// architecture alone: any other is killed).
constexpr int cachestatCall = 451;
constexpr int statmountCall = 457;
constexpr int listmountCall = 458;
constexpr scmp_datum_t memoryMergePrctl = 67;  // PR_SET_MEMORY_MERGE

}  // namespace

Descriptor makeSystemCallFilter(FilterFor program) {
    std::unique_ptr<void, void (*)(scmp_filter_ctx)> context(seccomp_init(SCMP_ACT_ALLOW),
                                                             seccomp_release);
    if (!context) throw SandboxError(messages::cannotMakeFilter("seccomp_init"));
    scmp_filter_ctx filter = context.get();
    bool made = seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0;
    auto refuse = [&](int call, int error) {
        made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
    };
    // Refused when argument `argument` compares to `value` as `comparison` says.
    auto refuseWhen = [&](int call, int error, unsigned argument, scmp_compare comparison,
                          scmp_datum_t value, scmp_datum_t mask = 0) {
        scmp_arg_cmp test{argument, comparison, comparison == SCMP_CMP_MASKED_EQ ? mask : value,
                          comparison == SCMP_CMP_MASKED_EQ ? value : 0};
        made = made && seccomp_rule_add_array(filter, SCMP_ACT_ERRNO(error), call, 1, &test) == 0;
    };
    for (int call : {SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(add_key), SCMP_SYS(keyctl),
                     SCMP_SYS(request_key), SCMP_SYS(inotify_init), SCMP_SYS(inotify_init1),
                     SCMP_SYS(fanotify_init), SCMP_SYS(syslog), SCMP_SYS(perf_event_open),
                     SCMP_SYS(bpf), SCMP_SYS(userfaultfd)})
        refuse(call, EPERM);
    refuse(SCMP_SYS(flock), 0);
    // clone3 passes its flags in memory, where a filter cannot look: the C library then falls back
    // to clone, whose flags it can.
    refuse(SCMP_SYS(clone3), ENOSYS);
    if (program == FilterFor::SolutionWithoutProcesses) {
        // Every start of a process or thread ends the run; clone3 stays ENOSYS above, so the C
        // library falls back to clone.
        for (int call : {SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(clone)})
            made = made && seccomp_rule_add(filter, SCMP_ACT_KILL_PROCESS, call, 0) == 0;
    } else {
        // A clone that asks for any namespace fails (a rule a flag: the flags are tested one by
        // one).
        for (scmp_datum_t flag : {CLONE_NEWNS, CLONE_NEWUTS, CLONE_NEWIPC, CLONE_NEWUSER,
                                  CLONE_NEWPID, CLONE_NEWNET, CLONE_NEWCGROUP})
            refuseWhen(SCMP_SYS(clone), EPERM, 0, SCMP_CMP_MASKED_EQ, flag, flag);
    }

    // Only local sockets: the whole 64-bit argument must be AF_UNIX, so no high bits slip by.
    refuseWhen(SCMP_SYS(socket), EAFNOSUPPORT, 0, SCMP_CMP_NE, AF_UNIX);
    refuseWhen(SCMP_SYS(socketpair), EAFNOSUPPORT, 0, SCMP_CMP_NE, AF_UNIX);
    // As a kernel without them: the C library and runtimes fall back to the plain calls.
    for (int call :
         {SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter), SCMP_SYS(io_uring_register),
          SCMP_SYS(mincore), cachestatCall, statmountCall, listmountCall, SCMP_SYS(shmget),
          SCMP_SYS(msgget), SCMP_SYS(semget), SCMP_SYS(mq_open)})
        refuse(call, ENOSYS);
    // preadv2 and pwritev2 take their flags as the sixth argument on x86-64.
    refuseWhen(SCMP_SYS(preadv2), EOPNOTSUPP, 5, SCMP_CMP_NE, 0);
    refuseWhen(SCMP_SYS(pwritev2), EOPNOTSUPP, 5, SCMP_CMP_NE, 0);
    // Dropping shared files' pages from the cache is granted without effect.
    for (scmp_datum_t advice : {POSIX_FADV_DONTNEED, POSIX_FADV_NOREUSE})
        refuseWhen(SCMP_SYS(fadvise64), 0, 3, SCMP_CMP_EQ, advice);
    for (scmp_datum_t advice : {MADV_COLD, MADV_PAGEOUT})
        refuseWhen(SCMP_SYS(madvise), 0, 2, SCMP_CMP_EQ, advice);
    refuseWhen(SCMP_SYS(madvise), EINVAL, 2, SCMP_CMP_EQ, MADV_MERGEABLE);
    refuseWhen(SCMP_SYS(prctl), EINVAL, 0, SCMP_CMP_EQ, memoryMergePrctl);

    if (program != FilterFor::JuryProgram) {
        refuse(SCMP_SYS(ptrace), EPERM);
        // No socket at all, local ones included: a local socket's abstract name lives in the
        // slot's network namespace, and one kept alive past its run by a descriptor passed over
        // itself would be there for the slot's next run to reach. A nameless pair is the run's.
        refuse(SCMP_SYS(socket), EAFNOSUPPORT);
        refuse(SCMP_SYS(memfd_create), ENOSYS);
        refuse(SCMP_SYS(memfd_secret), ENOSYS);
    }
    if (!made) throw SandboxError(messages::cannotMakeFilter("seccomp_rule_add"));

    Descriptor memory(memfd_create("haul-filter", MFD_CLOEXEC));
    if (!memory.valid() || seccomp_export_bpf(filter, memory.get()) != 0)
        throw SandboxError(messages::cannotMakeFilter("seccomp_export_bpf"));
    return memory;
}

}  // namespace isolation
