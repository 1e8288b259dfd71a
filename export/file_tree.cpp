// The exported tree in memory and on disk.
#include "export/file_tree.h"

#include <sys/stat.h>

#include <fstream>

#include "export/export_error.h"
#include "export/messages.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// Holds a package as a map from path to file, and writes it to disk. Paths are checked once, on
// entry through add, so the later steps can join them to a directory without checking again.
// Directories are not stored but derived from the file paths, and writeTree creates them before it
// opens the files.
bool isPlainPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    // For "a//b" the parts are "a" and then "", which is refused. After the last part start is
    // size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return path.find('\0') == std::string::npos && path.find('\\') == std::string::npos;
}

// The mode is set explicitly because the one given at creation depends on the process umask.
void setMode(const fs::path& path, mode_t mode) {
    if (::chmod(path.c_str(), mode) != 0) throw ExportError(messages::cannotWrite(path.string()));
}

}  // namespace

void FileTree::add(const std::string& path, std::string bytes, bool executable) {
    if (!isPlainPath(path)) throw ExportError(messages::notAPlainPath(path));
    if (files_.count(path) != 0) throw ExportError(messages::pathTwice(path));
    files_[path] = TreeFile{std::move(bytes), executable};
}

void FileTree::addTree(const std::string& prefix, const FileTree& other) {
    for (const auto& [path, file] : other.files_) {
        // Going through add applies the same checks to the joined path; files added before a throw
        // stay in the tree.
        add(prefix.empty() ? path : prefix + "/" + path, file.bytes, file.executable);
    }
}

const TreeFile& FileTree::at(const std::string& path) const {
    const auto found = files_.find(path);
    if (found == files_.end()) throw ExportError(messages::notInTree(path));
    return found->second;
}

std::map<std::string, bool> FileTree::directories() const {
    std::map<std::string, bool> result;
    for (const auto& entry : files_) {
        const std::string& path = entry.first;
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            // "a/b/c" yields "a" and "a/b"; the map drops repeats and sorts a parent before its
            // children.
            result[path.substr(0, slash)] = true;
        }
    }
    return result;
}

void writeTree(const FileTree& tree, const fs::path& directory) {
    std::error_code error;
    // create_directory returns false without an error when the directory exists, so both results
    // are tested.
    if (!fs::create_directory(directory, error) || error) {
        throw ExportError(messages::cannotWrite(directory.string()));
    }
    setMode(directory, 0755);
    for (const auto& entry : tree.directories()) {
        const fs::path path = directory / entry.first;
        fs::create_directory(path, error);
        if (error) throw ExportError(messages::cannotWrite(path.string()));
        setMode(path, 0755);
    }
    for (const auto& [name, file] : tree.files()) {
        const fs::path path = directory / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
        out.close();
        // One check after close covers a failed open, write or final flush, as the stream keeps
        // its error state.
        if (!out) throw ExportError(messages::cannotWrite(path.string()));
        setMode(path, file.executable ? 0755 : 0644);
    }
}

}  // namespace haul_export
