// The result store on real directories: what is kept comes back exactly, a damaged entry or a
// store of another format is never trusted and is said once, the bound drops the entries used
// longest ago, two runners on one store never read a half-written entry; and the keys: every part
// that decides a run changes its key, nothing else does.
#include "results/result_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "results/messages.h"
#include "results/result_key.h"
#include "results/run_reuse.h"
#include "testing/child_process.h"

namespace {

namespace fs = std::filesystem;
using judging::RunRecord;
using package::Verdict;
using results::JuryOutcome;
using results::ResultStore;

// Tests the store, the reuse layer above it and the keys, on real files in temporary directories.
// The store tests keep a sample run through one ResultStore and look it up through another on the
// same directory, because a store does not give back what it kept itself. Between the two, some of
// them change the files on disk directly. The key tests change one input at a time and compare the
// key with that of an unchanged base. The last store test uses two processes, which report to the
// parent by their exit codes.
RunRecord sampleRun() {
    RunRecord run;
    run.verdict = Verdict::WrongAnswer;
    run.timeSeconds = 0.1 + 0.2;  // not a short decimal: every bit must survive
    run.cpuSeconds = 0.30000000000000004;
    run.wallSeconds = 1.0 / 3;
    // Needs more than 32 bits, and the 7 at the end would be lost in a single-precision float.
    run.memoryBytes = (std::uint64_t{1} << 40) + 7;
    run.stoppedAtLimit = true;
    run.exitCode = 137;
    run.signal = 9;
    // Quotes, two bytes that are no UTF-8 and a control character: written plainly, such a text
    // would make the JSON writer throw.
    run.message = std::string("wrong answer: \"\xff\xfe\" \x01\n", 20);
    run.attemptTimes = {0.25, 1e-9, 3.5};
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    run.standardOutput = std::string("\0\x80 bytes\r\n", 10);
    // 0xc3 opens a two-byte UTF-8 character, and 0x28 cannot continue it.
    run.standardError = "error \xc3\x28";
    return run;
}

// Doubles are compared exactly, not nearly, since the store has to return the same bits. The
// reused mark is left out because it differs by design: findRun sets it on what it returns.
void expectSameRun(const RunRecord& found, const RunRecord& kept) {
    EXPECT_EQ(found.verdict, kept.verdict);
    EXPECT_EQ(found.timeSeconds, kept.timeSeconds);
    EXPECT_EQ(found.cpuSeconds, kept.cpuSeconds);
    EXPECT_EQ(found.wallSeconds, kept.wallSeconds);
    EXPECT_EQ(found.memoryBytes, kept.memoryBytes);
    EXPECT_EQ(found.stoppedAtLimit, kept.stoppedAtLimit);
    EXPECT_EQ(found.exitCode, kept.exitCode);
    EXPECT_EQ(found.signal, kept.signal);
    EXPECT_EQ(found.message, kept.message);
    EXPECT_EQ(found.attemptTimes, kept.attemptTimes);
    EXPECT_EQ(found.standardOutput, kept.standardOutput);
    EXPECT_EQ(found.standardError, kept.standardError);
}

// As long as a SHA-256 digest in hex. The store uses a key only as a file name and a text to
// compare, so tests below can also use letters that are no hex digits.
const std::string someKey = std::string(64, 'a');

// Repeats the store's own layout, so it has to change together with the entries folder's name.
std::string entryPath(const std::string& store, const std::string& key) {
    return store + "/entries/" + key;
}

// Writes in place, without the store's temporary name and rename, so a test can leave whatever
// bytes it wants under an entry's name.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

TEST(ResultStore, KeepsRunsAndJuryRunsExactlyAndMarksThemReused) {
    TemporaryDirectory directory;
    const std::string path = directory.file("store");
    {
        ResultStore store(path);
        ASSERT_TRUE(store.usable());
        // A key with no file is an ordinary miss; the notes checked at the end count one damaged
        // entry, and it is not this one.
        EXPECT_EQ(store.findRun(someKey), std::nullopt);
        store.keepRun(someKey, sampleRun());
        // The 16 counts the zero byte after "FAIL " and the line end.
        store.keepJuryRun(std::string(64, 'b'), {3, std::string("FAIL \0\xff (stdin)\n", 16)});
        // What a run kept it does not take back itself: equal runs of one run are all judged.
        EXPECT_EQ(store.findRun(someKey), std::nullopt);
    }
    // Another runner later, on the same directory.
    ResultStore store(path);
    // This second store has kept nothing itself, so the lookup really goes to the disk.
    std::optional<RunRecord> found = store.findRun(someKey);
    ASSERT_TRUE(found);
    expectSameRun(*found, sampleRun());
    EXPECT_TRUE(found->reused);
    std::optional<JuryOutcome> jury = store.findJuryRun(std::string(64, 'b'));
    ASSERT_TRUE(jury);
    EXPECT_EQ(jury->exitCode, 3);
    EXPECT_EQ(jury->output, std::string("FAIL \0\xff (stdin)\n", 16));
    // A jury entry is no run, and a run no jury entry.
    EXPECT_EQ(store.findJuryRun(someKey), std::nullopt);
    // Only the lookup of a run as a jury entry counts as damage: its digest and key were right,
    // but it has no "jury" member. The two good lookups add nothing.
    EXPECT_EQ(store.notes(), std::vector<std::string>{results::messages::damagedEntries(path, 1)});
    EXPECT_FALSE(fs::exists(entryPath(path, someKey))) << "a damaged entry is removed";
}

TEST(ResultStore, NeverTrustsADamagedEntryAndSaysSoOnce) {
    struct Row {
        const char* name;
        // Gets the path of the entry under someKey and spoils it after the first store is gone and
        // before the second one opens.
        std::function<void(const std::string& entry)> damage;
    };
    const std::vector<Row> rows = {
        {"cut short",
         [](const std::string& entry) {
             std::string bytes = readWholeFile(entry);
             // The format line and the stored digest stay whole; only the body is five bytes
             // shorter, so its digest no longer matches.
             writeBytes(entry, bytes.substr(0, bytes.size() - 5));
         }},
        {"one byte of the body changed",
         [](const std::string& entry) {
             std::string bytes = readWholeFile(entry);
             std::size_t at = bytes.find("\"exitCode\":137");
             ASSERT_NE(at, std::string::npos) << bytes;
             // Position 11 after the opening quote is the 1 of 137, which becomes 837. That is
             // still valid JSON and a valid exit code, so only the digest can tell.
             bytes[at + 11] = '8';
             writeBytes(entry, bytes);
         }},
        {"another format",
         [](const std::string& entry) {
             std::string bytes = readWholeFile(entry);
             // The new line has the same length and the digest still fits the body, so the entry
             // can only be refused for its format.
             bytes.replace(0, std::string(results::formatLine).size(), "haul result store 0");
             writeBytes(entry, bytes);
         }},
        {"empty", [](const std::string& entry) { writeBytes(entry, ""); }},
        {"the digest right, the body no entry",
         [](const std::string& entry) {
             // The format line, digest and key all hold, but the run has no "message", so reading
             // it throws inside findRun.
             const std::string body = "{\"key\":\"" + someKey + "\",\"run\":{\"verdict\":\"AC\"}}";
             writeBytes(entry, std::string(results::formatLine) + "\n" + results::digestOf(body) +
                                   "\n" + body);
         }},
        {"an entry of another key under this name",
         [](const std::string& entry) {
             std::string bytes = readWholeFile(entry);
             fs::path other = fs::path(entry).parent_path() / std::string(64, 'c');
             // The bytes are those of a sound entry with a right digest; only the key inside, all
             // c, disagrees with the file's name.
             writeBytes(entry, readWholeFile(other.string()));
         }},
        {"a link",
         [](const std::string& entry) {
             fs::remove(entry);
             fs::path other = fs::path(entry).parent_path() / std::string(64, 'c');
             // The target is a sound entry, so the lookup has to refuse the link itself. Removing
             // it must leave the target alone, which the lookup of the c key below checks.
             fs::create_symlink(other, entry);
         }},
    };
    for (const Row& row : rows) {
        TemporaryDirectory directory;
        const std::string path = directory.file("store");
        {
            ResultStore store(path);
            store.keepRun(someKey, sampleRun());
            // The neighbour that no row damages, and the source for the rows that copy an entry or
            // link to it.
            store.keepRun(std::string(64, 'c'), RunRecord{});
        }
        row.damage(entryPath(path, someKey));
        ResultStore store(path);
        EXPECT_EQ(store.findRun(someKey), std::nullopt) << row.name;
        // The first lookup removed the file, so this one is a plain miss and the damage count
        // stays at 1.
        EXPECT_EQ(store.findRun(someKey), std::nullopt) << row.name;
        EXPECT_EQ(store.notes(),
                  std::vector<std::string>{results::messages::damagedEntries(path, 1)})
            << row.name;
        // symlink_status looks at the link itself; a plain exists would follow it and would miss a
        // link left behind without a target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(entryPath(path, someKey)))) << row.name;
        EXPECT_TRUE(store.findRun(std::string(64, 'c'))) << row.name << ": the sound one stays";
        // Judged again and kept, the run is found by the next runner.
        store.keepRun(someKey, sampleRun());
        // Needs a new store, since the one above has just kept this key and would miss it.
        EXPECT_TRUE(ResultStore(path).findRun(someKey)) << row.name;
    }
}

TEST(ResultStore, AStoreOfAnotherFormatIsEmptiedWithOneLine) {
    TemporaryDirectory directory;
    const std::string path = directory.file("store");
    { ResultStore(path).keepRun(someKey, sampleRun()); }
    // Only the format file changes. The entry still carries the current format line, so the miss
    // below shows that the store was emptied because of this file alone.
    writeBytes(path + "/format", "haul result store 0\n");
    ResultStore store(path);
    EXPECT_TRUE(store.usable());
    // Exactly one line: the removed entries are not also reported as damaged.
    EXPECT_EQ(store.notes(), std::vector<std::string>{results::messages::otherVersion(path)});
    EXPECT_EQ(store.findRun(someKey), std::nullopt);
    EXPECT_EQ(readWholeFile(path + "/format"), std::string(results::formatLine) + "\n");
    // Made anew: the next runner finds it of its own format, and says nothing.
    store.keepRun(someKey, sampleRun());
    ResultStore next(path);
    EXPECT_TRUE(next.findRun(someKey));
    EXPECT_EQ(next.notes(), std::vector<std::string>{});
}

TEST(ResultStore, AStoreThatCannotBeMadeIsNotUsedAndSaysWhy) {
    TemporaryDirectory directory;
    // A plain file sits where the directory should be, so creating the directory fails.
    directory.write("store", "a file where the store would be");
    ResultStore store(directory.file("store"));
    EXPECT_FALSE(store.usable());
    // Has to do nothing at all, as there is no entries folder to write to.
    store.keepRun(someKey, sampleRun());
    EXPECT_EQ(store.findRun(someKey), std::nullopt);
    ASSERT_EQ(store.notes().size(), 1u);
    // Only the start is compared, because the reason in the brackets is the system's own text.
    EXPECT_EQ(store.notes()[0].rfind(
                  "the result store " + directory.file("store") + " cannot be used (", 0),
              0u)
        << store.notes()[0];
}

TEST(ResultStore, PruningDropsTheEntriesUsedLongestAgo) {
    TemporaryDirectory directory;
    const std::string path = directory.file("store");
    std::vector<std::string> keys;
    for (char c : std::string("12345")) keys.push_back(std::string(64, c));
    std::uint64_t entryBytes = 0;
    {
        ResultStore store(path);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            store.keepRun(keys[i], sampleRun());
            // Kept an hour apart, the first the oldest.
            struct timespec times[2] = {{0, UTIME_OMIT},
                                        {static_cast<time_t>(1700000000 + 3600 * i), 0}};
            // Sets the modification time, which pruning sorts by, and leaves the access time
            // alone. The keys get 1700000000, 1700003600 and so on, all in the past.
            utimensat(AT_FDCWD, entryPath(path, keys[i]).c_str(), times, 0);
        }
        // One size serves for all five, since the keys are equally long and the run is the same.
        entryBytes = fs::file_size(entryPath(path, keys[0]));
    }
    // Room for three entries; the oldest two go, unless one was used since.
    ResultStore store(path, 3 * entryBytes);
    // The hit sets the oldest entry's time to now and so makes it the newest.
    ASSERT_TRUE(store.findRun(keys[0]));
    store.prune();
    std::vector<bool> present;
    for (const std::string& key : keys) present.push_back(fs::exists(entryPath(path, key)));
    // Five entries have to become three. The first was just used, so the second and third are now
    // the oldest and go.
    EXPECT_EQ(present, (std::vector<bool>{true, false, false, true, true}));
    // Within its bound, pruning drops nothing.
    store.prune();
    EXPECT_TRUE(fs::exists(entryPath(path, keys[3])));
}

TEST(ResultStore, TwoRunnersAtOnceNeverReadAHalfWrittenEntry) {
    TemporaryDirectory directory;
    const std::string path = directory.file("store");
    RunRecord big = sampleRun();
    // Stored as hex, this makes 8192 characters, so an entry is long enough for a partial read to
    // matter.
    big.standardOutput.assign(4096, 'x');
    const int rounds = 300;
    // Two processes write the same few keys over and over, each reading what the other wrote.
    std::vector<pid_t> children;
    for (int writer = 0; writer < 2; ++writer) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Opened after the fork, so both children may create the same store at once; the lock
            // in the constructor has to sort that out.
            ResultStore store(path);
            bool sound = store.usable();
            // Each writes four keys of its own and reads the other's, once both have begun.
            store.keepRun(std::string(64, static_cast<char>('a' + 4 * writer)), big);
            // Writer 0 keeps the keys of a to d and waits for e; writer 1 keeps those of e to h
            // and waits for a.
            const std::string othersFirst =
                entryPath(path, std::string(64, static_cast<char>('a' + 4 * (1 - writer))));
            // Waits at most 10000 times a millisecond, about ten seconds, so a child whose partner
            // died does not hang.
            for (int wait = 0; wait < 10000 && !fs::exists(othersFirst); ++wait) usleep(1000);
            int found = 0;
            for (int round = 0; round < rounds && sound; ++round) {
                store.keepRun(std::string(64, static_cast<char>('a' + 4 * writer + round % 4)),
                              big);
                // Reads only the other writer's keys, as its own would miss. A miss is allowed
                // here; a hit with other contents is not.
                std::optional<RunRecord> other = store.findRun(
                    std::string(64, static_cast<char>('a' + 4 * (1 - writer) + round % 4)));
                if (other && other->standardOutput != big.standardOutput) sound = false;
                found += other.has_value();
            }
            // Without a single hit the rounds would have proved nothing, so that counts as a
            // failure too.
            sound = sound && found > 0;
            sound = sound && store.notes().empty();
            // A failed check in the child would not reach the parent's test, so the exit code
            // carries the result. _exit also skips the exit handlers and stream buffers copied
            // from the parent.
            _exit(sound ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer saw damage";
    }
    std::size_t files = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry :
         fs::directory_iterator(path + "/entries"))
        ++files;
    // Two writers with four keys each. Nothing here prunes, so a temporary file left behind would
    // still be counted.
    EXPECT_EQ(files, 8u) << "no temporary file left";
}

// The key of a solution's run changes with each thing that decides the run, and with nothing
// else: not with where the files lie.
TEST(RunReuse, ASolutionRunsKeyFollowsWhatDecidesIt) {
    TemporaryDirectory directory;
    directory.write("program", "program bytes");
    directory.write("input", "5 10 5\r\n");
    directory.write("answer", "0 2\n");
    directory.write("checker", "checker bytes");
    directory.write("copy-of-input", "5 10 5\r\n");
    directory.write("copy-of-answer", "0 2\n");
    directory.write("other", "6 10 5\r\n");
    struct Setup {
        std::string program, input, answer, checker, runner = "runner 1";
        isolation::Accounting accounting = isolation::Accounting::ControlGroups;
        judging::JudgeSettings settings;
    };
    auto keyOf = [](const Setup& setup) {
        // No store is passed, since only the key is computed and nothing is looked up or kept.
        results::RunReuse reuse(nullptr, false, setup.runner, setup.accounting);
        package::TestCase test;
        test.id = "001";
        test.inputPath = setup.input;
        test.answerPath = setup.answer;
        judging::JudgeSettings settings = setup.settings;
        settings.checkerPath = setup.checker;
        return reuse.solutionRunKey(setup.program, test, settings);
    };
    Setup base;
    base.program = directory.file("program");
    base.input = directory.file("input");
    base.answer = directory.file("answer");
    base.checker = directory.file("checker");
    const std::string baseKey = keyOf(base);
    struct Row {
        const char* change;
        std::function<void(Setup&)> apply;
        bool sameKey;
    };
    // Each row changes one thing, apart from the copies and the swap. The swap leaves the same
    // bytes in the other order, so the key has to tell which file is the input and which the
    // answer.
    const std::vector<Row> rows = {
        {"nothing", [](Setup&) {}, true},
        {"the same bytes elsewhere",
         [&](Setup& s) {
             s.input = directory.file("copy-of-input");
             s.answer = directory.file("copy-of-answer");
         },
         true},
        {"the program", [&](Setup& s) { s.program = directory.file("checker"); }, false},
        {"the input", [&](Setup& s) { s.input = directory.file("other"); }, false},
        {"the answer", [&](Setup& s) { s.answer = directory.file("other"); }, false},
        {"the checker", [&](Setup& s) { s.checker = directory.file("program"); }, false},
        {"input and answer swapped", [&](Setup& s) { std::swap(s.input, s.answer); }, false},
        {"the time limit", [](Setup& s) { s.settings.timeLimitSeconds = 1.0000001; }, false},
        {"the stop factor", [](Setup& s) { s.settings.stopFactor = 2; }, false},
        {"the wall limit", [](Setup& s) { s.settings.wallLimitSeconds = 4; }, false},
        {"the memory limit", [](Setup& s) { s.settings.memoryLimitBytes += 1; }, false},
        {"the output limit", [](Setup& s) { s.settings.outputLimitBytes += 1; }, false},
        {"the processes", [](Setup& s) { s.settings.processes = 2; }, false},
        {"the accounting", [](Setup& s) { s.accounting = isolation::Accounting::ProcessLimit; },
         false},
        {"the runner", [](Setup& s) { s.runner = "runner 2"; }, false},
    };
    for (const Row& row : rows) {
        // Each row starts from a new copy, so changes do not add up from row to row.
        Setup setup = base;
        row.apply(setup);
        // One check serves both kinds of row: the keys must be equal where sameKey is true and
        // differ where it is false.
        EXPECT_EQ(keyOf(setup) == baseKey, row.sameKey) << row.change;
    }
    // A Python program's interpreter is part of it: the same source as an executable is another
    // run.
    directory.write("program.py", "program bytes");
    Setup python = base;
    // The bytes equal those of the base program; only the ending of the name differs.
    python.program = directory.file("program.py");
    EXPECT_NE(keyOf(python), baseKey);
}

TEST(RunReuse, AJuryRunsKeyFollowsItsFilesBytesAndWhereItSeesThem) {
    TemporaryDirectory directory;
    directory.write("checker", "checker");
    directory.write("a", "a");
    directory.write("b", "b");
    directory.write("a-copy", "a");
    results::RunReuse reuse(nullptr, false, "runner", isolation::Accounting::ControlGroups);
    const std::string checker = directory.file("checker");
    // The program and its argument stay fixed, so only the bound files and the input can change
    // the key.
    auto key = [&](const std::vector<isolation::Binding>& files, const std::string& input) {
        return reuse.juryRunKey(checker, {"/judge/input"}, files, input);
    };
    const std::string base = key({{directory.file("a"), "/judge/input"}}, "");
    // The same bytes at another path outside, seen at the same place inside: the key must not
    // change.
    EXPECT_EQ(key({{directory.file("a-copy"), "/judge/input"}}, ""), base);
    EXPECT_NE(key({{directory.file("b"), "/judge/input"}}, ""), base);
    // The same file seen at another place is another run, as the program may find it under a
    // different name.
    EXPECT_NE(key({{directory.file("a"), "/judge/output"}}, ""), base);
    EXPECT_NE(key({{directory.file("a"), "/judge/input"}}, directory.file("a")), base);
    // With no bound files, only the bytes of the input are left to make the difference.
    EXPECT_NE(key({}, directory.file("a")), key({}, directory.file("b")));
    // No argument and one empty argument are different command lines, though joined together they
    // would give the same text.
    EXPECT_NE(reuse.juryRunKey(checker, {}, {}, ""), reuse.juryRunKey(checker, {""}, {}, ""));
}

TEST(RunReuse, FreshTakesNothingButKeepsAndWhatTheMachineMayHaveDecidedIsNeverKept) {
    TemporaryDirectory directory;
    ResultStore store(directory.file("store"));
    // The second argument is the fresh flag: results are judged anew and still kept.
    results::RunReuse fresh(&store, true, "runner", isolation::Accounting::ControlGroups);
    fresh.keepRun(someKey, sampleRun());
    EXPECT_EQ(fresh.findRun(someKey), std::nullopt);
    fresh.keepJuryRun(std::string(64, 'f'), {0, ""});
    EXPECT_EQ(fresh.findJuryRun(std::string(64, 'f')), std::nullopt);
    EXPECT_EQ(fresh.juryRuns(), 1u);
    EXPECT_EQ(fresh.reusedJuryRuns(), 0u);

    // The first store would miss its own keys in any case, so only a new one can show that they
    // reached the disk.
    ResultStore next(directory.file("store"));
    results::RunReuse reuse(&next, false, "runner", isolation::Accounting::ControlGroups);
    EXPECT_TRUE(reuse.findRun(someKey)) << "what --fresh judged is kept for the next run";
    EXPECT_TRUE(reuse.findJuryRun(std::string(64, 'f')));
    EXPECT_EQ(reuse.reusedJuryRuns(), 1u);
    RunRecord checkerFailed = sampleRun();
    checkerFailed.verdict = Verdict::CheckerFailure;
    RunRecord interrupted = sampleRun();
    // The stored JSON has no member for this flag, so an interrupted run, once kept, would come
    // back looking like a finished one.
    interrupted.interrupted = true;
    RunRecord stoppedAtRealTime = sampleRun();  // stopped at 0.3 s of real time, 0.1 s of CPU
    // The sample is marked as stopped at a limit with a time of about 0.3 s. With 0.1 s of CPU
    // time the two differ, so a busy machine may have caused the stop.
    stoppedAtRealTime.cpuSeconds = 0.1;
    RunRecord stoppedAtCpuTime = sampleRun();  // the CPU limit: its time is its CPU time
    stoppedAtCpuTime.cpuSeconds = stoppedAtCpuTime.timeSeconds;
    ResultStore writer(directory.file("store"));
    results::RunReuse keeper(&writer, false, "runner", isolation::Accounting::ControlGroups);
    keeper.keepRun(std::string(64, 'd'), checkerFailed);
    keeper.keepRun(std::string(64, 'e'), interrupted);
    keeper.keepRun(std::string(64, 'g'), stoppedAtRealTime);
    keeper.keepRun(std::string(64, 'h'), stoppedAtCpuTime);
    // A new store again, so a miss below means that the run was never written, not that this store
    // kept it itself.
    ResultStore reader(directory.file("store"));
    results::RunReuse later(&reader, false, "runner", isolation::Accounting::ControlGroups);
    EXPECT_EQ(later.findRun(std::string(64, 'd')), std::nullopt) << "checker failure";
    EXPECT_EQ(later.findRun(std::string(64, 'e')), std::nullopt) << "interrupted";
    EXPECT_EQ(later.findRun(std::string(64, 'g')), std::nullopt) << "stopped at real time";
    // The one run that must be found; it shows that the keeper does write, so the three misses
    // above mean something.
    EXPECT_TRUE(later.findRun(std::string(64, 'h'))) << "stopped at the CPU limit";
}

TEST(ResultKey, PartsCannotRunIntoEachOther) {
    // Joined without lengths, both would read "abc".
    EXPECT_NE(results::KeyBuilder("k").add("a", "bc").key(),
              results::KeyBuilder("k").add("ab", "c").key());
    // The second value imitates the line of a following part, so a separator alone would not be
    // enough to keep the two apart.
    EXPECT_NE(results::KeyBuilder("k").add("a", "b").add("c", "d").key(),
              results::KeyBuilder("k").add("a", "b\nc 1 d").key());
    EXPECT_EQ(results::KeyBuilder("k").add("a", 0.3).key(),
              results::KeyBuilder("k").add("a", 0.3).key());
    // The two doubles differ only in their last bits, so rounding to a few digits would give them
    // the same key.
    EXPECT_NE(results::KeyBuilder("k").add("a", 0.1 + 0.2).key(),
              results::KeyBuilder("k").add("a", 0.3).key());
    // Equal parts under another kind must not share a key.
    EXPECT_NE(results::KeyBuilder("k").add("a", "x").key(),
              results::KeyBuilder("j").add("a", "x").key());
}

}  // namespace
