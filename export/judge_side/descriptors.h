// What the entries do with descriptors: files of their own that no other process sees, and
// whole writes and reads.
#pragma once

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace judge_side {

// Anonymous memory where the system has it, an unnamed temporary file otherwise; -1 when
// neither can be had (a sandbox without files).
inline int anonymousFile() {
#ifdef MFD_CLOEXEC
    const int memory = ::memfd_create("haul-judge-side", 0);
    if (memory >= 0) return memory;
#endif
    std::FILE* temporary = std::tmpfile();
    return temporary != nullptr ? ::dup(fileno(temporary)) : -1;
}

inline bool writeAll(int descriptor, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t wrote = ::write(descriptor, bytes, length);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// Everything a regular file holds, from its start, whatever its offset.
inline bool readWholeFile(int descriptor, std::string& bytes) {
    struct stat status;
    if (::fstat(descriptor, &status) != 0) return false;
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(descriptor, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace judge_side
