// The runs' seccomp filters, written with libseccomp and exported as BPF so that a child loads
// them with one prctl.
#include "isolation/system_call_filter.h"

#include <errno.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include "isolation/descriptor.h"
#include "isolation/messages.h"

namespace isolation {

Descriptor makeSystemCallFilter(bool forbidTracing) {
    std::unique_ptr<void, void (*)(scmp_filter_ctx)> context(seccomp_init(SCMP_ACT_ALLOW),
                                                             seccomp_release);
    if (!context) throw std::runtime_error(messages::cannotMakeFilter("seccomp_init"));
    scmp_filter_ctx filter = context.get();
    bool made = seccomp_attr_set(filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0;
    auto refuse = [&](int call, int error) {
        made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(error), call, 0) == 0;
    };
    for (int call : {SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(add_key), SCMP_SYS(keyctl),
                     SCMP_SYS(request_key), SCMP_SYS(inotify_init), SCMP_SYS(inotify_init1),
                     SCMP_SYS(fanotify_init)})
        refuse(call, EPERM);
    refuse(SCMP_SYS(flock), 0);
    // clone3 passes its flags in memory, where a filter cannot look: the C library then falls back
    // to clone, whose flags it can.
    refuse(SCMP_SYS(clone3), ENOSYS);
    // A clone that asks for any namespace fails (a rule a flag: the flags are tested one by one).
    for (scmp_datum_t flag : {CLONE_NEWNS, CLONE_NEWUTS, CLONE_NEWIPC, CLONE_NEWUSER, CLONE_NEWPID,
                              CLONE_NEWNET, CLONE_NEWCGROUP})
        made = made && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                        SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag)) == 0;
    if (forbidTracing) refuse(SCMP_SYS(ptrace), EPERM);
    if (!made) throw std::runtime_error(messages::cannotMakeFilter("seccomp_rule_add"));

    Descriptor memory(memfd_create("haul-filter", MFD_CLOEXEC));
    if (!memory.valid() || seccomp_export_bpf(filter, memory.get()) != 0)
        throw std::runtime_error(messages::cannotMakeFilter("seccomp_export_bpf"));
    return memory;
}

}  // namespace isolation
