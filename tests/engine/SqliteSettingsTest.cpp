// What only the file-backed store can get wrong: values surviving a reopen or a killed process,
// damaged or unusable files, and the file's own privacy.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/platform/SqliteSettings.h"
#include "tests/support/ReexecChild.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/LogCapture.h"

namespace {
// A record of tens of KB with a NUL inside, as a player record with long lists can be.
std::string LargeRecord() {
    std::string text = "{\"Items\":[";
    // An entry such as "entry 3999 ₹", takes 17 bytes in UTF-8, three of them for the currency
    // sign, so the loop builds about 67 KB.
    for (int i = 0; i < 4000; ++i) text += "\"entry " + std::to_string(i) + " ₹\",";
    // The NUL is added as a one-character string, because appending a literal that starts with it
    // would stop there and add nothing.
    text += std::string(1, '\0') + "]}";
    return text;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged for an exact comparison. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kPathVariable = "POKER_TEST_SETTINGS_PATH";

// Saves and is killed at once: no destructor, no close, no chance to flush anything later. The
// last change is not followed by Save(): every change must be durable on its own.
int SaveThenGetKilled() {
    SqliteSettings settings(std::getenv(kPathVariable));
    settings.SetString("player_data", LargeRecord());
    settings.Save();
    settings.SetInt("KEY_Sound", 0);
    // SIGKILL cannot be caught or handled, so neither destructors nor exit handlers run after this
    // line.
    std::raise(SIGKILL);
    // Reached only if the signal could not be raised; the parent then sees no SIGKILL and fails
    // its first check.
    return 1;
}
// The initialiser does the work during static initialisation and the bool is never read. The name
// must match the one passed to ReexecChild::Run below.
[[maybe_unused]] const bool servesKilledWriter = ReexecChild::Serve("settings-killed-writer", &SaveThenGetKilled);

TEST(SqliteSettings, ReopenFindsEveryKindAndNoDeletedKey) {
    ScopedTempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SqliteSettings settings(path);
        // Stops here if the store fell back to memory, since nothing could then survive the
        // reopen.
        ASSERT_TRUE(settings.IsPersistent());
        settings.SetString("player_data", LargeRecord());
        settings.SetInt("KEY_Vibration", 1);
        settings.SetFloat("AspectRatio", 0.5625f);
        settings.SetString("CommonData", "{}");
        settings.DeleteKey("CommonData");
    }
    SqliteSettings reopened(path);
    EXPECT_EQ(reopened.GetString("player_data"), LargeRecord());
    EXPECT_EQ(reopened.GetInt("KEY_Vibration"), 1);
    // 0.5625 is 9/16, which a float holds exactly, so plain equality is a fair check.
    EXPECT_EQ(reopened.GetFloat("AspectRatio"), 0.5625f);
    EXPECT_FALSE(reopened.HasKey("CommonData"));

    reopened.DeleteAll();
    // Opens a second store while the first is still open, so the erase has to be in the file
    // already and not wait for the first one to close.
    EXPECT_FALSE(SqliteSettings(path).HasKey("player_data")) << "erase-all is durable too";
}

TEST(SqliteSettings, AProcessKilledRightAfterASaveKeepsTheValue) {
    ScopedTempDir dir;
    const std::string path = dir.File("settings.db");
    const ReexecChild::Result child =
        ReexecChild::Run("settings-killed-writer", {std::string(kPathVariable) + "=" + path});
    // Checked first, because the values below mean nothing if the child ended before it had
    // written them.
    ASSERT_EQ(child.signal, SIGKILL) << "the child did not reach its kill: " << child.output;

    SqliteSettings next(path);
    ASSERT_TRUE(next.IsPersistent());
    EXPECT_EQ(next.GetString("player_data"), LargeRecord());
    EXPECT_TRUE(next.HasKey("KEY_Sound"));
    // The default differs from the stored 0, so a lost or unreadable entry would show up as 1.
    EXPECT_EQ(next.GetInt("KEY_Sound", 1), 0);
}

TEST(SqliteSettings, UnusableFileFallsBackToMemoryAndLeavesTheFileAlone) {
    ScopedTempDir dir;
    const std::string garbage = dir.File("garbage.db");
    std::ofstream(garbage, std::ios::binary) << std::string(8192, '\x5a');
    std::filesystem::create_directory(dir.Path() / "a-folder");
    // Three ways to be unusable: content that is no database, a parent folder that does not exist,
    // and a path that is itself a folder.
    const std::string paths[] = {garbage, dir.File("missing/settings.db"), dir.File("a-folder")};

    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        // Must exist before the store, whose constructor is what logs the errors checked below.
        LogCapture log;
        SqliteSettings settings(path);
        EXPECT_FALSE(settings.IsPersistent());
        EXPECT_TRUE(log.Contains(path, LogLevel::Error));
        EXPECT_TRUE(log.Contains("in-memory", LogLevel::Error));

        settings.SetString("player_data", "{}");
        settings.SetInt("KEY_Sound", 1);
        EXPECT_EQ(settings.GetString("player_data"), "{}") << "the game still runs on memory";
        EXPECT_EQ(settings.GetInt("KEY_Sound"), 1);
    }
    EXPECT_EQ(ReadFile(garbage), std::string(8192, '\x5a')) << "a damaged file is not overwritten";
    // Opening the store must not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing"));
}

TEST(SqliteSettings, MalformedStoredEntriesReadAsTheDefault) {
    ScopedTempDir dir;
    const std::string path = dir.File("settings.db");
    {
        SqliteSettings settings(path);
        // Four valid integers are written first, and the store is closed at the end of this block
        // before its rows are edited through SQLite directly.
        for (const char* key : {"bad_text", "bad_kind", "too_big", "fine"}) settings.SetInt(key, 5);
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // One column is spoiled per row: text where a number belongs, an unknown kind, and
    // 1099511627776, which is 2^40 and does not fit in 32 bits.
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE settings SET value = 'abc' WHERE key = 'bad_text';"
                           "UPDATE settings SET kind = 'bogus' WHERE key = 'bad_kind';"
                           "UPDATE settings SET value = 1099511627776 WHERE key = 'too_big';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SqliteSettings settings(path);
    for (const char* key : {"bad_text", "bad_kind", "too_big"}) {
        LogCapture log;
        // -1 is neither the stored 5 nor the built-in default 0, so it can only come from the
        // caller's argument.
        EXPECT_EQ(settings.GetInt(key, -1), -1) << key;
        EXPECT_TRUE(log.Contains(key, LogLevel::Warning)) << key;
        EXPECT_TRUE(log.Contains("malformed", LogLevel::Warning)) << key;
    }
    EXPECT_EQ(settings.GetInt("fine"), 5);
    settings.SetInt("bad_text", 6);
    EXPECT_EQ(settings.GetInt("bad_text"), 6) << "a malformed entry can be written over";
}

TEST(SqliteSettings, TheFileIsPrivateToItsUser) {
    ScopedTempDir dir;
    const std::string path = dir.File("settings.db");
    SqliteSettings settings(path);
    settings.SetString("player_data", "{\"SessionKey\":\"k\"}");
    // The -wal file is SQLite's write-ahead log. It holds recent writes and so the same private
    // data, and it is checked while the store is open because SQLite normally removes it when the
    // last connection closes.
    for (const std::string& file : {path, path + "-wal"}) {
        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
        // The mask 077 keeps the group and other bits: mode 0600 gives 0, while 0644 would give
        // 044 and fail.
        EXPECT_EQ(info.st_mode & 077, 0u) << file;
    }
}
}  // namespace
