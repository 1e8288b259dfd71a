// The key of a stored result: a SHA-256 digest over everything that decides it, each part named,
// so that two different sets of inputs never share a key ("limits" of one run cannot pass for a
// file of another). Files enter by the digest of their bytes, computed once per path.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace results {

// The SHA-256 digest of a text, in lower-case hex.
std::string digestOf(const std::string& text);

// Digests of files by path, each file read once however many keys name it. Safe from several
// threads at once. A file that cannot be read has the digest "unreadable".
class FileDigests {
  public:
    std::string of(const std::string& path);

  private:
    std::mutex mutex_;
    std::map<std::string, std::string> digests_;
};

class KeyBuilder {
  public:
    explicit KeyBuilder(const std::string& kind) { add("kind", kind); }
    // A named part: its length goes first, so no part can run into the next.
    KeyBuilder& add(const std::string& name, const std::string& value);
    KeyBuilder& add(const std::string& name, double value);
    KeyBuilder& add(const std::string& name, long long value);
    KeyBuilder& addFile(const std::string& name, const std::string& path, FileDigests& digests) {
        return add(name, digests.of(path));
    }
    std::string key() const { return digestOf(text_); }

  private:
    std::string text_;
};

}  // namespace results
