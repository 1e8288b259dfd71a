// The result store.
#include "results/result_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "package/verdict.h"
#include "results/messages.h"
#include "results/result_key.h"

namespace results {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using judging::RunRecord;

// Keeps each result in a file named by its key and hands it back to later runners. A keep turns
// the result into JSON and passes it to keepBody, which adds the format line and a digest; a find
// goes back through findBody, which checks both before the JSON is parsed. The constructor has to
// reach its last line first, or finds miss and keeps do nothing. Threads share the kept keys and
// the damage count under one mutex. Processes share the lock file for opening and pruning only,
// while finds and keeps rely on the rename.
const char* const formatFileName = "format";
const char* const lockFileName = "lock";
const char* const entriesFolderName = "entries";
const char* const temporaryPrefix = ".tmp-";
// A temporary entry this old belongs to a runner that died while writing it.
constexpr int abandonedTemporarySeconds = 60;

// Standard output, standard error and messages are bytes, not always UTF-8: kept as hex, so that
// a reused run shows exactly what the judged one did.
std::string hexOf(const std::string& bytes) {
    static const char* const hexDigits = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * bytes.size());
    // The loop variable is unsigned so that 0xff gives the indexes 15 and 15; as a signed char it
    // would shift to a negative index.
    for (unsigned char byte : bytes) {
        hex += hexDigits[byte >> 4];
        hex += hexDigits[byte & 15];
    }
    return hex;
}

// Takes only the lower-case digits that hexOf writes: 'c' gives 12, while 'C' gives -1 and makes
// the whole text invalid.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// The reverse of hexOf. An empty string gives empty bytes, which is a valid result; a value of
// another type, an odd length or a foreign digit gives nothing.
std::optional<std::string> bytesOf(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const std::string& hex = value.get_ref<const std::string&>();
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = hexValue(hex[i]), low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // "c3" gives 12 * 16 + 3 = 195.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// An unknown code gives nothing rather than some default verdict, so findRun drops the entry
// instead of reporting a wrong result.
std::optional<package::Verdict> verdictOf(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    for (const package::VerdictSpelling& spelling : package::verdictTable) {
        if (value.get_ref<const std::string&>() == spelling.code) return spelling.verdict;
    }
    return std::nullopt;
}

// The member names and types must match runFromJson, which has no defaults for missing ones. The
// three texts go through hexOf because dump() throws on a string that is not UTF-8. The reused
// mark is not written; findRun sets it.
Json runToJson(const RunRecord& run) {
    return {{"verdict", package::verdictCode(run.verdict)},
            {"timeSeconds", run.timeSeconds},
            {"cpuSeconds", run.cpuSeconds},
            {"wallSeconds", run.wallSeconds},
            {"memoryBytes", run.memoryBytes},
            {"stoppedAtLimit", run.stoppedAtLimit},
            {"exitCode", run.exitCode},
            {"signal", run.signal},
            {"attemptTimes", run.attemptTimes},
            {"message", hexOf(run.message)},
            {"standardOutput", hexOf(run.standardOutput)},
            {"standardError", hexOf(run.standardError)}};
}

// Throws nlohmann's exceptions on a mistyped or missing member; nothing for bytes that are no hex.
std::optional<RunRecord> runFromJson(const Json& object) {
    RunRecord run;
    std::optional<package::Verdict> verdict = verdictOf(object.at("verdict"));
    std::optional<std::string> message = bytesOf(object.at("message"));
    std::optional<std::string> output = bytesOf(object.at("standardOutput"));
    std::optional<std::string> error = bytesOf(object.at("standardError"));
    if (!verdict || !message || !output || !error) return std::nullopt;
    run.verdict = *verdict;
    run.timeSeconds = object.at("timeSeconds").get<double>();
    run.cpuSeconds = object.at("cpuSeconds").get<double>();
    run.wallSeconds = object.at("wallSeconds").get<double>();
    run.memoryBytes = object.at("memoryBytes").get<std::uint64_t>();
    run.stoppedAtLimit = object.at("stoppedAtLimit").get<bool>();
    run.exitCode = object.at("exitCode").get<int>();
    run.signal = object.at("signal").get<int>();
    run.attemptTimes = object.at("attemptTimes").get<std::vector<double>>();
    run.message = *message;
    run.standardOutput = *output;
    run.standardError = *error;
    return run;
}

// A read error ends the loop just as the end of the file does, so the result may be short;
// findBody notices that by the digest.
std::string readWhole(int fd) {
    std::string bytes;
    char buffer[1 << 14];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// write may take fewer bytes than it is given, so each round goes on from what has been written so
// far. False means that the file may hold only a part.
bool writeWhole(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = write(fd, bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        written += static_cast<std::size_t>(put);
    }
    return true;
}

// The store's lock, held for as long as the object lives (or never, when `wait` is false and
// another runner holds it).
struct StoreLock {
    int fd = -1;
    StoreLock(const fs::path& directory, bool wait) {
        // Close-on-exec matters here: a program started by the runner would otherwise inherit the
        // descriptor and hold the lock after the runner closed its own.
        fd = open((directory / lockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                  0644);
        if (fd >= 0 && flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            fd = -1;
        }
    }
    // Closing the descriptor releases the lock. The file stays, since removing it could leave two
    // runners holding locks on two different files of the same name.
    ~StoreLock() {
        if (fd >= 0) close(fd);
    }
    bool held() const { return fd >= 0; }
};

}  // namespace

ResultStore::ResultStore(std::string directory, std::uint64_t sizeBound)
    : directory_(std::move(directory)), sizeBound_(sizeBound) {
    const fs::path root = directory_;
    entries_ = (root / entriesFolderName).string();
    std::error_code error;
    fs::create_directories(root, error);
    if (error) {
        notes_.push_back(messages::unusable(directory_, error.message()));
        return;
    }
    // Checking the format, and emptying a store of another, is one runner's at a time: a second
    // runner waits here for the first to finish.
    StoreLock lock(root, true);
    if (!lock.held()) {
        notes_.push_back(messages::unusable(directory_, std::strerror(errno)));
        return;
    }
    const fs::path formatPath = root / formatFileName;
    // The whole file is compared, line end included, so a format file cut short counts as another
    // format.
    const std::string expected = std::string(formatLine) + "\n";
    std::string found;
    bool formatKnown = fs::exists(formatPath, error);
    if (formatKnown) {
        std::ifstream file(formatPath, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        found = text.str();
    }
    if (!formatKnown || found != expected) {
        // A new directory has neither a format file nor entries and gets no note. Entries without
        // a format file are of unknown layout and are removed as well.
        if (formatKnown || fs::exists(entries_, error)) {
            notes_.push_back(messages::otherVersion(directory_));
            fs::remove_all(entries_, error);
        }
        // The old entries go before the new format file is written; in the reverse order, a runner
        // dying in between would leave them under a current format line. Removing the path first
        // also clears a link or a directory of that name.
        fs::remove_all(formatPath, error);
        std::ofstream file(formatPath, std::ios::binary | std::ios::trunc);
        file << expected;
        // The text may still be in the stream's buffer, so a full disk might show only at this
        // flush.
        if (!file.flush()) {
            notes_.push_back(messages::unusable(directory_, "its format file cannot be written"));
            return;
        }
    }
    fs::create_directories(entries_, error);
    if (error || !fs::is_directory(entries_)) {
        notes_.push_back(
            messages::unusable(directory_, error ? error.message() : "entries is no directory"));
        return;
    }
    // Set last, so that each early return above leaves the store unused.
    usable_ = true;
}

// Takes mutex_, which is not recursive, so a caller must not hold it already.
void ResultStore::countDamaged() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++damaged_;
}

std::optional<std::string> ResultStore::findBody(const std::string& key) {
    if (!usable_) return std::nullopt;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checked before the file is touched, so a key kept by this object misses even when its
        // file is on disk.
        if (keptHere_.count(key)) return std::nullopt;
    }
    const std::string path = (fs::path(entries_) / key).string();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // A link planted in the store is no entry of ours.
        if (errno == ELOOP) {
            unlink(path.c_str());
            countDamaged();
        }
        return std::nullopt;
    }
    std::string bytes = readWhole(fd);
    close(fd);
    // "<format line>\n<digest of the body>\n<body>"
    const std::string head = std::string(formatLine) + "\n";
    // The head is 20 bytes and the digest 64, so in a sound entry this finds position 84 and the
    // body starts at 85.
    std::size_t digestEnd = bytes.find('\n', head.size());
    // The order of the tests matters: for an empty file the first one already fails, and the last
    // would throw because its start lies past the end.
    if (bytes.compare(0, head.size(), head) != 0 || digestEnd == std::string::npos ||
        bytes.compare(head.size(), digestEnd - head.size(),
                      digestOf(bytes.substr(digestEnd + 1))) != 0) {
        unlink(path.c_str());
        countDamaged();
        return std::nullopt;
    }
    // Used now: pruning drops the entries used longest ago.
    utimensat(AT_FDCWD, path.c_str(), nullptr, AT_SYMLINK_NOFOLLOW);
    return bytes.substr(digestEnd + 1);
}

void ResultStore::keepBody(const std::string& key, const std::string& body) {
    if (!usable_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Entered before the file is written, so no other thread can find the entry in between;
        // the key stays here even if the write fails.
        keptHere_.insert(key);
    }
    static std::atomic<unsigned long> counter{0};
    const fs::path entries = entries_;
    const std::string temporary =
        (entries / (std::string(temporaryPrefix) + std::to_string(getpid()) + "-" +
                    std::to_string(counter++)))
            .string();
    // The process id and the counter keep names apart between processes and threads; O_EXCL makes
    // a leftover file of the same name an error instead of overwriting it.
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return;  // a result not kept is judged again next time: nothing is lost
    bool written = writeWhole(fd, std::string(formatLine) + "\n" + digestOf(body) + "\n" + body);
    // close comes first in the condition so that it runs after a failed write too, and its own
    // error also counts as a failure.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), (entries / key).c_str()) != 0)
        unlink(temporary.c_str());
}

std::optional<RunRecord> ResultStore::findRun(const std::string& key) {
    std::optional<std::string> body = findBody(key);
    if (!body) return std::nullopt;
    try {
        Json entry = Json::parse(*body);
        // The digest covers only the body, so an entry copied to another key's name passes it; the
        // key inside tells them apart.
        if (entry.at("key") != key) throw std::runtime_error("another key");
        if (std::optional<RunRecord> run = runFromJson(entry.at("run"))) {
            run->reused = true;
            return run;
        }
    } catch (const std::exception&) {
    }
    // Reached both after an exception and when runFromJson gives nothing: the digest was right,
    // but the body is no usable run.
    unlink((fs::path(entries_) / key).c_str());
    countDamaged();
    return std::nullopt;
}

void ResultStore::keepRun(const std::string& key, const RunRecord& run) {
    keepBody(key, Json{{"key", key}, {"run", runToJson(run)}}.dump());
}

std::optional<JuryOutcome> ResultStore::findJuryRun(const std::string& key) {
    std::optional<std::string> body = findBody(key);
    if (!body) return std::nullopt;
    try {
        Json entry = Json::parse(*body);
        if (entry.at("key") != key) throw std::runtime_error("another key");
        // An entry of a run has no "jury" member, so looking it up here throws and it is removed
        // as damaged.
        const Json& jury = entry.at("jury");
        if (std::optional<std::string> output = bytesOf(jury.at("output")))
            return JuryOutcome{jury.at("exitCode").get<int>(), *output};
    } catch (const std::exception&) {
    }
    unlink((fs::path(entries_) / key).c_str());
    countDamaged();
    return std::nullopt;
}

void ResultStore::keepJuryRun(const std::string& key, const JuryOutcome& outcome) {
    keepBody(key,
             Json{{"key", key},
                  {"jury", {{"exitCode", outcome.exitCode}, {"output", hexOf(outcome.output)}}}}
                 .dump());
}

void ResultStore::prune() {
    if (!usable_) return;
    StoreLock lock(directory_, false);
    if (!lock.held()) return;
    struct Entry {
        // The modification time, which findBody renews on each hit.
        std::time_t used;
        std::uint64_t bytes;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    const std::time_t now = std::time(nullptr);
    std::error_code error;
    for (const fs::directory_entry& file : fs::directory_iterator(entries_, error)) {
        struct stat status {};
        // The file may have gone since it was listed; lstat also describes a link itself, not its
        // target.
        if (lstat(file.path().c_str(), &status) != 0) continue;
        if (file.path().filename().string().rfind(temporaryPrefix, 0) == 0) {
            // At 60 seconds the file stays and at 61 it goes. Younger ones may still be being
            // written, and none count towards the total.
            if (now - status.st_mtime > abandonedTemporarySeconds) unlink(file.path().c_str());
            continue;
        }
        entries.push_back(
            {status.st_mtime, static_cast<std::uint64_t>(status.st_size), file.path()});
        total += static_cast<std::uint64_t>(status.st_size);
    }
    if (total <= sizeBound_) return;
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= sizeBound_) break;
        // Only a removal that worked lowers the total. With five entries of 10 bytes and a bound
        // of 30, it falls from 50 to 40 to 30 and the loop stops.
        if (unlink(entry.path.c_str()) == 0) total -= entry.bytes;
    }
}

std::vector<std::string> ResultStore::notes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> notes = notes_;
    // Added at the time of the call, so many damaged entries still make one line, with the count
    // so far.
    if (damaged_ > 0) notes.push_back(messages::damagedEntries(directory_, damaged_));
    return notes;
}

}  // namespace results
