// Keys of stored results.
#include "results/result_key.h"

#include <openssl/evp.h>

#include <cstdio>

#include "package/case_set_files.h"

namespace results {

std::string digestOf(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    static const char* const hexDigits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so byte 0x3F becomes "3f" and a SHA-256 digest 64 lowercase
        // digits.
        hex += hexDigits[digest[i] >> 4];
        hex += hexDigits[digest[i] & 15];
    }
    return hex;
}

std::string FileDigests::of(const std::string& path) {
    {
        // Held for the lookup only, so hashing a large file does not block other threads; two of
        // them may hash the same path at once.
        std::lock_guard<std::mutex> lock(mutex_);
        auto known = digests_.find(path);
        if (known != digests_.end()) return known->second;
    }
    std::string digest = package::sha256OfFile(path);
    // Cannot equal a real digest, which has hex digits only; it is remembered like one.
    if (digest.empty()) digest = "unreadable";
    std::lock_guard<std::mutex> lock(mutex_);
    // Keeps the existing entry if another thread stored this path first.
    digests_.emplace(path, digest);
    return digest;
}

KeyBuilder& KeyBuilder::add(const std::string& name, const std::string& value) {
    // The byte count marks where the value ends, so blanks or line feeds inside it cannot pass for
    // another field: "a" with "b c" gives "a 3 b c".
    text_ += name + ' ' + std::to_string(value.size()) + ' ' + value + '\n';
    return *this;
}

KeyBuilder& KeyBuilder::add(const std::string& name, double value) {
    // Every bit of the value: 0.1 + 0.2 and 0.3 are different limits.
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return add(name, std::string(text));
}

KeyBuilder& KeyBuilder::add(const std::string& name, long long value) {
    return add(name, std::to_string(value));
}

}  // namespace results
