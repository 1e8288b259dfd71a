// The runner's own directories: made fresh inside their parent (a parent that is not there named
// with its cause), removed whole even when a run took its permissions away.
#include "host/directories.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "testing/child_process.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Exercises the directory functions on the real file system, with a TemporaryDirectory around each
// test. The tests cover names and placement, the error for a missing parent, removal of a locked
// tree, and the lifetime of a ScratchDirectory.
TEST(Directories, AFreshDirectoryIsMadeInsideItsParent) {
    TemporaryDirectory parent;
    const std::string first = makeTemporaryDirectory(parent.path(), "run-");
    const std::string second = makeTemporaryDirectory(parent.path(), "run-");
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
        EXPECT_TRUE(fs::is_directory(made)) << made;
        EXPECT_EQ(fs::path(made).parent_path(), fs::path(parent.path())) << made;
        // rfind with position 0 matches only at the start, so this checks the prefix.
        EXPECT_EQ(fs::path(made).filename().string().rfind("run-", 0), 0u) << made;
        EXPECT_TRUE(fs::is_empty(made)) << made;
    }
}

TEST(Directories, AParentThatIsNotThereIsNamedWithItsCause) {
    TemporaryDirectory parent;
    const std::string missing = parent.file("missing");
    try {
        makeTemporaryDirectory(missing, "run-");
        // Without this line, a call that threw nothing would pass.
        ADD_FAILURE() << "made a directory in " << missing;
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot make a directory in " + missing + ": No such file or directory");
    }
}

TEST(Directories, ATreeIsRemovedWholeEvenWithoutItsPermissions) {
    TemporaryDirectory parent;
    const std::string tree = makeTemporaryDirectory(parent.path(), "run-");
    fs::create_directories(tree + "/box/locked/deeper");
    parent.write(fs::path(tree).filename().string() + "/box/locked/deeper/haul.out", "1 2\n");
    parent.write(fs::path(tree).filename().string() + "/box/locked/file", "x");
    // Locked from the inside out: once an outer directory has mode 0, an ordinary user can no
    // longer reach the inner one to change it.
    chmod((tree + "/box/locked/deeper").c_str(), 0);
    chmod((tree + "/box/locked").c_str(), 0);
    // Readable but not writable, so an ordinary user cannot delete its entries until
    // removeDirectoryTree adds the permission.
    chmod((tree + "/box").c_str(), 0500);
    removeDirectoryTree(tree);
    EXPECT_FALSE(fs::exists(tree));
    removeDirectoryTree(tree);  // already gone: nothing to do, nothing thrown
}

TEST(Directories, AScratchDirectoryLivesUnderTheTemporaryDirectoryForItsScope) {
    TemporaryDirectory temporary;
    const char* previous = getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv.
    const std::string kept = previous ? previous : "";
    ASSERT_EQ(setenv("TMPDIR", temporary.path().c_str(), 1), 0);
    std::string path;
    {
        const ScratchDirectory scratch("haul-scratch-");
        // Copied out because scratch is gone when the path is checked.
        path = scratch.path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(temporary.path()));
        EXPECT_EQ(fs::path(path).filename().string().rfind("haul-scratch-", 0), 0u);
        fs::create_directories(path + "/inner");
        temporary.write(fs::path(path).filename().string() + "/inner/file", "x");
    }
    // Restored for later tests in this process; an unset variable is unset again, not left empty.
    if (previous) {
        setenv("TMPDIR", kept.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace host
