// A problem package as it is exported: its files by their path inside the package ("a/b/c",
// never "/" first, never "." or ".." as a part), each with its bytes and whether it is a
// program a judge runs. The tree is ordered by path, so writing it is the same at every run.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace haul_export {

struct TreeFile {
    std::string bytes;
    bool executable = false;  // mode 0755 instead of 0644
};

class FileTree {
  public:
    // Throws ExportError for a path that is not plain or that the tree holds already.
    void add(const std::string& path, std::string bytes, bool executable = false);
    // Every file of `other` under `prefix` ("" for the root, else a path without a final "/").
    void addTree(const std::string& prefix, const FileTree& other);

    const std::map<std::string, TreeFile>& files() const { return files_; }
    const TreeFile& at(const std::string& path) const;

    // Every directory that holds a file, as a path without a final "/", in order.
    std::map<std::string, bool> directories() const;

  private:
    std::map<std::string, TreeFile> files_;
};

// Writes the tree into `directory`, which must not exist yet: directories 0755, files 0644 or
// 0755. Throws ExportError when something cannot be written.
void writeTree(const FileTree& tree, const std::filesystem::path& directory);

}  // namespace haul_export
