// runner: the setter's tool for the package. `runner [run] [OPTIONS]` proves the package sound
// or names every mismatch; further commands are chosen by their name as the first argument.
// Every command answers --help; every command's exit codes come from one table (runner/session.h).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "runner/commands.h"
#include "runner/messages.h"
#include "runner/session.h"

// The texts only the command table writes.
namespace runner::messages {
namespace {

std::string unknownCommand(const std::string& name, const std::vector<std::string>& known) {
    return "unknown command " + quoted(name) + knownNames(known);
}

}  // namespace
}  // namespace runner::messages

namespace {

struct Command {
    const char* name;
    int (*entry)(int, char**, runner::SessionServices);
};

const Command commands[] = {
    {"run", runner::runCommand},
    {"stress", runner::stressCommand},
    {"export", runner::exportCommand},
    {"timelimit", runner::timelimitCommand},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        for (const Command& command : commands) {
            if (std::strcmp(argv[1], command.name) == 0)
                return command.entry(argc - 1, argv + 1, {});
        }
        // The default command takes options alone: a word first is a command's name.
        if (argv[1][0] != '-') {
            std::vector<std::string> known;
            for (const Command& command : commands) known.push_back(command.name);
            std::cerr << "runner: " << runner::messages::unknownCommand(argv[1], known) << "\n"
                      << runner::messages::runUsage() << "\n";
            return runner::exitCodeOf(runner::ExitCode::CannotRun);
        }
    }
    return runner::runCommand(argc, argv, {});
}
