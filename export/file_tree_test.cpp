// The exported tree and its zip: paths a tree refuses, the modes on disk, and a zip with its
// entries in order, directories included, fixed time stamps and modes, the same bytes twice.
#include "export/file_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/export_error.h"
#include "export/zip_archive.h"

namespace haul_export {
namespace {

namespace fs = std::filesystem;

// A directory of a test's own under the system's temporary directory. The destructor removes it
// with its contents, also when an ASSERT leaves the test body early.
struct Scratch {
    Scratch() {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "haul-tree-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Scratch() { fs::remove_all(path); }
    fs::path path;
};

// Binary mode keeps zip bytes and line ends as they are on disk. A file that cannot be opened
// reads as an empty string, so it shows up as a failed comparison and not as an exception.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The paths are added out of order on purpose of comparison: the sorted entries expected of the
// zip can then come only from the tree. "empty" covers a file of zero bytes, and one file is
// executable.
FileTree sampleTree() {
    FileTree tree;
    tree.add("problem.yaml", "name: Haul\n");
    tree.add("data/secret/003.in", "1 2 1\n");
    tree.add("data/sample/001.in", "110 20 2\n");
    tree.add("input_validators/v/build", "#!/bin/sh\n", true);
    tree.add("empty", "");
    return tree;
}

TEST(FileTree, RefusesPathsThatAreNotPlain) {
    // Each path gets a fresh tree, so a refusal is due to the path itself and not to an earlier
    // entry.
    for (const char* path : {"", "/etc/passwd", "a/../b", "../a", "a//b", "a/", "./a", "a\\b"}) {
        FileTree tree;
        EXPECT_THROW(tree.add(path, "x"), ExportError) << path;
    }
    FileTree tree;
    tree.add("a/b", "x");
    EXPECT_THROW(tree.add("a/b", "y"), ExportError);
    FileTree other;
    other.add("b", "z");
    // Prefix "a" and path "b" join to "a/b", which is taken. The same tree under "c" then goes in,
    // so the refusal leaves the target usable.
    EXPECT_THROW(tree.addTree("a", other), ExportError) << "a/b is there already";
    tree.addTree("c", other);
    EXPECT_EQ(tree.files().count("c/b"), 1u);
}

TEST(FileTree, WritesFilesWithTheirModes) {
    Scratch scratch;
    // Only the scratch directory exists here; writeTree has to create "haul" itself, and the
    // second call below fails because it now does.
    writeTree(sampleTree(), scratch.path / "haul");
    EXPECT_EQ(readFile(scratch.path / "haul/data/sample/001.in"), "110 20 2\n");
    EXPECT_EQ(fs::status(scratch.path / "haul/input_validators/v/build").permissions(),
              fs::perms(0755));
    EXPECT_EQ(fs::status(scratch.path / "haul/problem.yaml").permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(scratch.path / "haul/data").permissions(), fs::perms(0755));
    EXPECT_THROW(writeTree(sampleTree(), scratch.path / "haul"), ExportError) << "exists";
}

TEST(ZipArchive, EntriesInOrderWithFixedModesAndTimes) {
    Scratch scratch;
    const std::string first = (scratch.path / "first.zip").string();
    const std::string second = (scratch.path / "second.zip").string();
    writeZip(sampleTree(), first);
    // Another clock time and time zone must not change a byte.
    ::setenv("TZ", "Pacific/Kiritimati", 1);
    ::tzset();
    // Kiritimati is 14 hours ahead of UTC, so a time stamp taken from local time would differ
    // between the two archives.
    writeZip(sampleTree(), second);
    ::unsetenv("TZ");
    ::tzset();
    EXPECT_TRUE(readFile(first) == readFile(second));

    const std::vector<ZipEntry> entries = readZip(first);
    // Modes are full Unix modes in octal: 040000 marks a directory and 0100000 a regular file,
    // added to the permissions. The directories were never added to the tree; they follow from the
    // file paths, each before what it holds.
    const struct {
        const char* name;
        const char* bytes;
        unsigned mode;
    } expected[] = {
        {"data/", "", 040755},
        {"data/sample/", "", 040755},
        {"data/sample/001.in", "110 20 2\n", 0100644},
        {"data/secret/", "", 040755},
        {"data/secret/003.in", "1 2 1\n", 0100644},
        {"empty", "", 0100644},
        {"input_validators/", "", 040755},
        {"input_validators/v/", "", 040755},
        {"input_validators/v/build", "#!/bin/sh\n", 0100755},
        {"problem.yaml", "name: Haul\n", 0100644},
    };
    // This has to stop the test, because the loop indexes `expected` by the entry count.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].bytes, expected[i].bytes) << expected[i].name;
        EXPECT_EQ(entries[i].mode, expected[i].mode) << expected[i].name;
    }

    // The local header's MS-DOS time and date (offset 10): 1 January 2000, 00:00.
    const std::string bytes = readFile(first);
    ASSERT_GT(bytes.size(), 14u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("PK\x03\x04", 4));
    // The explicit length is needed, since the literal starts with a zero byte. The date is
    // little-endian: 0x2821 is 20 << 9 | 1 << 5 | 1, that is 1980 + 20, month 1, day 1.
    EXPECT_EQ(bytes.substr(10, 4), std::string("\x00\x00\x21\x28", 4));
}

TEST(ZipArchive, UnwritablePlaceIsAnError) {
    EXPECT_THROW(writeZip(sampleTree(), "/nonexistent-directory/x.zip"), ExportError);
}

}  // namespace
}  // namespace haul_export
