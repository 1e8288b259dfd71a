// The result store's texts: the one line a store that cannot be trusted gets.
#pragma once

#include <cstddef>
#include <string>

namespace results::messages {

inline std::string otherVersion(const std::string& directory) {
    return "the result store " + directory +
           " is of another version of the runner: ignored, and made anew";
}

inline std::string damagedEntries(const std::string& directory, std::size_t count) {
    return "the result store " + directory + " held " + std::to_string(count) + " damaged " +
           (count == 1 ? "entry" : "entries") + ": ignored, their runs judged again";
}

inline std::string unusable(const std::string& directory, const std::string& cause) {
    return "the result store " + directory + " cannot be used (" + cause + "): every run is judged";
}

}  // namespace results::messages
