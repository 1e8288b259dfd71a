// Starting a tool of the machine (cmake, the C++ compiler, pdflatex) and waiting for it: the one
// way the commands start a program that is not judged. The tool gets standard input empty, its
// standard output and error in one file, and the signals as a fresh program has them (the
// runner's own handling of interruptions is not the tool's). It is registered with the
// interrupt watcher (interrupts.h): an interrupted runner kills it, and a sweep for strays leaves
// it alone; while the watcher runs, the tool leads a process group of its own, so that the kill
// takes whatever the tool started along.
#pragma once

#include <string>
#include <vector>

namespace host {

enum class ToolOutput { Replace, Append };

struct ToolCommand {
    // The tool first (a name without a slash is looked up on the path), then its arguments.
    std::vector<std::string> arguments;
    // Where the tool runs; empty: the runner's working directory.
    std::string directory;
    // "NAME=value", each in place of the runner's own variable of that name.
    std::vector<std::string> environment;
    // Receives standard output and error (a path from the runner's working directory); empty:
    // both discarded.
    std::string outputFile;
    ToolOutput output = ToolOutput::Replace;
};

struct ToolResult {
    std::string tool;          // the command's first argument
    std::string startError;    // why the tool was not started, one phrase; empty: it was
    std::string waitError;     // why the tool's end could not be learned; empty: it was
    int exitCode = -1;         // when it exited
    int signal = 0;            // the signal that ended it, 0 when it exited
    bool interrupted = false;  // not started, or killed, because the runner was interrupted

    bool started() const { return startError.empty(); }
    bool succeeded() const {
        return started() && waitError.empty() && signal == 0 && exitCode == 0;
    }
};

// What went wrong, as one line naming the tool ("cmake could not be started: No such file or
// directory", "c++ ended with exit code 1"); empty when the tool succeeded.
std::string failureOf(const ToolResult& result);

// Runs the tool to its end. Throws std::logic_error when no tool is named.
ToolResult runTool(const ToolCommand& command);

}  // namespace host
