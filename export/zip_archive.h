// A package tree as one zip archive, written with libzip: the tree's files at the archive's
// root, directories as their own entries, everything in path order, every entry with the same
// fixed time stamp and the mode of the tree (0755 directories and programs, 0644 the rest), so
// that the same tree gives the same bytes at every run and on every machine.
#pragma once

#include <string>
#include <vector>

#include "export/file_tree.h"

namespace haul_export {

// Writes `zipPath` afresh (an existing file there is replaced). Throws ExportError.
void writeZip(const FileTree& tree, const std::string& zipPath);

// Every entry of a zip archive, in archive order: its name, its bytes and its Unix mode.
struct ZipEntry {
    std::string name;
    std::string bytes;
    unsigned mode = 0;
};
std::vector<ZipEntry> readZip(const std::string& zipPath);

}  // namespace haul_export
