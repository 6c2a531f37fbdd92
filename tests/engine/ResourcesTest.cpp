/*
 * Checks two sources of named resources: one in memory, whose entries may be made by a function on
 * demand, and one that reads files below a folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Resources.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"

TEST(MemoryResourcesTest, MadeEntryIsMadeOnceOnFirstLoadAndKept) {
    MemoryResources resources;
    int made = 0;
    resources.AddMade("art/felt", [&made]() -> std::optional<std::string> {
        ++made;
        return std::string("pixels");
    });
    EXPECT_TRUE(resources.Exists("art/felt"));
    // Exists must answer without running the function; only the first Load does.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(resources.Load("art/felt"), "pixels");
    EXPECT_EQ(resources.Load("art/felt"), "pixels");
    EXPECT_EQ(made, 1);
}

TEST(MemoryResourcesTest, EntryThatCannotBeMadeNoLongerExistsAndIsNotRetried) {
    MemoryResources resources;
    int tries = 0;
    resources.AddMade("art/broken", [&tries]() -> std::optional<std::string> {
        ++tries;
        return std::nullopt;
    });
    EXPECT_EQ(resources.Load("art/broken"), std::nullopt);
    // The failed Load has removed the entry, so the Load below finds nothing to run and the count
    // stays at one.
    EXPECT_FALSE(resources.Exists("art/broken"));
    EXPECT_EQ(resources.Load("art/broken"), std::nullopt);
    EXPECT_EQ(tries, 1);
}

TEST(MemoryResourcesTest, AddReplacesAMadeEntryAndPathsListsEveryEntry) {
    MemoryResources resources;
    resources.AddMade("b", [] { return std::optional<std::string>("made"); });
    resources.Add("a", "given");
    resources.Add("b", "given later");
    EXPECT_EQ(resources.Load("b"), "given later");
    // "b" was added twice but is listed once, and "a" comes first although it was added later.
    EXPECT_EQ(resources.Paths(), (std::vector<std::string>{"a", "b"}));
}

TEST(DirectoryResourcesTest, LoadsFilesUnderItsFolderAndRefusesPathsThatLeaveIt) {
    ScopedTempDir root;
    std::filesystem::create_directories(root.Path() / "inside" / "emoji");
    std::ofstream(root.Path() / "inside" / "emoji" / "1") << "smile";
    std::ofstream(root.Path() / "secret") << "not yours";
    DirectoryResources resources((root.Path() / "inside").string());
    EXPECT_EQ(resources.Load("emoji/1"), "smile");
    EXPECT_TRUE(resources.Exists("emoji/1"));
    LogCapture log;
    // The file "secret" does exist beside the folder, so a refusal is not just a missing file. The
    // paths climb out directly, climb out through a real subfolder, and name the file absolutely,
    // which in std::filesystem replaces the folder when the two are joined; the last is empty.
    for (const std::string& path : std::vector<std::string>{"../secret", "emoji/../../secret", (root.Path() / "secret").string(), ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(resources.Load(path), std::nullopt);
        EXPECT_FALSE(resources.Exists(path));
    }
}
