// Running our programs' code many times in one process, as the fuzz targets do: the verdict's end
// of the run becomes an exception, standard output is captured, and standard input is given the
// bytes of one input through the handle of our choice.
//
// A run is what a program's process would be: its standard output and its exit code (the
// verdict's, or what the program returned). Only one run at a time; the three global streams
// are unbound before each.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

// How a run's standard input reaches the reader: a regular file (anonymous, in memory), a pipe
// (fed by a thread when it holds less than the input), or a stream without a descriptor, which
// the reader reads through the handle itself.
enum class Source { File, Pipe, MemoryStream };
inline constexpr Source kSources[] = {Source::File, Source::Pipe, Source::MemoryStream};
const char* nameOf(Source source);

struct Run {
    std::string output;  // everything written on standard output
    int exitCode = 0;
    bool operator==(const Run& other) const {
        return output == other.output && exitCode == other.exitCode;
    }
    bool operator!=(const Run& other) const { return !(*this == other); }
};

// Runs `program` with `bytes` on standard input through `source`: the global `stdin` is that
// handle for the run (the reader binds it), and is closed afterwards unless the verdict did.
Run runWithInput(std::string_view bytes, Source source, const std::function<int()>& program);

// Runs `program` with standard input left alone (a program that opens named files).
Run runCaptured(const std::function<int()>& program);

// Runs a program as a child process with `bytes` on standard input (a regular file) and standard
// error discarded; the exit code is 128 + the signal when a signal ended it.
struct ChildRun {
    Run run;
    bool signalled = false;
};
ChildRun runChild(const std::vector<std::string>& arguments, std::string_view bytes);

// The path named by an environment variable, which must be set (a fuzz target of a program that
// scripts/fuzz.sh builds and names); a missing one is a clear failure.
std::string programFromEnvironment(const char* variable);

// Every LF written as CR LF, as the judge-side programs put a test back into our form.
std::string withCarriageReturns(std::string_view bytes);

// A name under which `bytes` can be opened as a regular file, valid until the holder dies.
class NamedBytes {
  public:
    explicit NamedBytes(std::string_view bytes);
    ~NamedBytes();
    NamedBytes(const NamedBytes&) = delete;
    NamedBytes& operator=(const NamedBytes&) = delete;
    const std::string& path() const { return path_; }

  private:
    int descriptor_ = -1;
    std::string path_;
};

// The input with every run marker expanded: a byte 0xFE followed by a byte c stands for the byte
// before it repeated 4093 * (c % 16 + 1) more times, up to 160 KiB in all, so that a short input
// reaches tokens that cross the reader's 64 KiB blocks. Empty when the input has no marker (the
// input itself is then all there is to run).
std::string expandRuns(std::string_view input);

// Bytes shown as C string escapes, at most `limit` of them.
std::string shown(std::string_view bytes, std::size_t limit = 400);

// A finding: names what disagreed and how, on standard error, then aborts, so that the fuzzer
// keeps the input.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz
