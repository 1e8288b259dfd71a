// Directories of the runner's own: made fresh where a command works (a session's, a run's) or
// under the system's temporary directory (a tool's scratch space), and removed with everything
// in them, even what a judged program made unwritable.
#pragma once

#include <string>

namespace host {

// Makes a fresh directory inside `parent`, named `prefix` and six random characters. Throws
// std::runtime_error, one line naming `parent` and the cause, when it cannot.
std::string makeTemporaryDirectory(const std::string& parent, const std::string& prefix);

// Removes a directory tree, even one whose permissions a run took away; what cannot be removed
// stays (nothing is reported: the caller is cleaning up).
void removeDirectoryTree(const std::string& path);

// A fresh directory under the system's temporary directory, removed with its files on
// destruction. Throws std::runtime_error when it cannot be made.
class ScratchDirectory {
  public:
    explicit ScratchDirectory(const std::string& prefix);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace host
