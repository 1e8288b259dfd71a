// launcher PROGRAM [ARGUMENT...]: inside the sandbox, reports that the sandbox is made, waits for
// the runner's word and then executes PROGRAM with the arguments and environment it was given.
// Static and without a library beyond the system calls, so that it costs the run next to nothing.
#include "isolation/launcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int main(int argc, char** argv) {
    using namespace isolation::launcher;
    close(fileDescriptor);
    if (argc < 2) return notStarted;
    if (write(channelDescriptor, &ready, 1) != 1) return notStarted;
    char answer = 0;
    ssize_t got;
    do {
        got = read(channelDescriptor, &answer, 1);
    } while (got < 0 && errno == EINTR);
    // No answer: the runner is ending the run.
    if (got != 1 || answer != start) return notStarted;
    fcntl(channelDescriptor, F_SETFD, FD_CLOEXEC);
    execv(argv[1], argv + 1);
    int error = errno;
    ssize_t ignored = write(channelDescriptor, &error, sizeof error);
    (void)ignored;
    return notStarted;
}
