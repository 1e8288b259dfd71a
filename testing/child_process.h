// Test support: runs a built program as a child process on given standard-input bytes, in a fresh
// temporary directory, and collects its exit code and its output bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ChildResult {
    int exitCode = -1;     // the exit status, or 128 + signal number when a signal ended it
    int signalNumber = 0;  // the signal that ended it, 0 when it exited
    std::string output;    // standard output, every byte
    std::string errors;    // standard error, every byte
};

struct ChildOptions {
    std::size_t addressSpaceLimit = 0;  // caps the child's memory (bytes) when not 0
    bool inputThroughPipe = false;      // standard input a pipe instead of a regular file
    std::string
        workingDirectory;  // where the child runs; the private temporary directory when empty
};

// Standard input, output and error are files of a private temporary directory, so no byte is
// lost or reordered.
ChildResult runChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input, const ChildOptions& options = ChildOptions());

// Whether a pseudo-terminal can be had here (some containers have none).
bool terminalsAvailable();

// Runs the program with standard output on a terminal (a pseudo-terminal in raw mode, so bytes
// arrive untranslated); standard error is discarded.
ChildResult runChildOnTerminal(const std::string& program,
                               const std::vector<std::string>& arguments, const std::string& input);

// A fresh directory under the system's temporary directory, removed with its files on
// destruction.
class TemporaryDirectory {
  public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;

  private:
    std::string path_;
};

std::string readWholeFile(const std::string& path);
