// Making and removing the runner's own directories.
#include "host/directories.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "host/messages.h"

namespace host {
namespace {

namespace fs = std::filesystem;

}  // namespace

// Makes uniquely named directories and removes whole trees, with ScratchDirectory tying both to a
// scope. mkdtemp replaces the X characters inside the string itself, so the pattern returned is
// the finished path. Removal ignores errors, which lets the destructor use it.
std::string makeTemporaryDirectory(const std::string& parent, const std::string& prefix) {
    std::string pattern = (fs::path(parent) / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error(messages::cannotMakeDirectory(parent, std::strerror(errno)));
    return pattern;
}

void removeDirectoryTree(const std::string& path) {
    std::error_code error;
    // A missing path counts as success and returns at once.
    fs::remove_all(path, error);
    if (!error) return;
    // A run may have taken the write or search permission from its own folders.
    for (auto entry = fs::recursive_directory_iterator(
             path, fs::directory_options::skip_permission_denied, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        // Permissions are added before increment, the step that descends into the directory.
        if (entry->is_directory(error))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
    // The walk visits only what lies below path.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
}

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::error_code error;
    // Without a usable temporary directory, /tmp serves.
    const fs::path temporary = fs::temp_directory_path(error);
    path_ = makeTemporaryDirectory(error ? "/tmp" : temporary.string(), prefix);
}

ScratchDirectory::~ScratchDirectory() { removeDirectoryTree(path_); }

}  // namespace host
