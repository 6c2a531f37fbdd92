#pragma once
// Stored settings in one SQLite file. Every change is committed and synced before the call returns,
// so a crash or a killed process never loses a save. A file that cannot be opened or is damaged is
// reported and replaced by an in-memory store for this run, so the game still plays.
#include <string>

#include "engine/platform/StoredSettings.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteSettings : public StoredSettings {
public:
    explicit SqliteSettings(const std::string& path);
    ~SqliteSettings() override;
    SqliteSettings(const SqliteSettings&) = delete;
    SqliteSettings& operator=(const SqliteSettings&) = delete;

    // False when the file could not be used and values live only until the process ends.
    bool IsPersistent() const { return persistent_; }

    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;

protected:
    std::optional<Value> Load(const std::string& key) const override;
    void Store(const std::string& key, const Value& value) override;

private:
    // Opens and prepares the database; the reason on failure, "" on success.
    std::string Open(const std::string& location);
    void Close();
    // Runs a prepared statement to completion; logs and returns false on failure.
    bool Run(sqlite3_stmt* statement, const char* action, const std::string& key) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* exists_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    bool persistent_ = false;
};
