#pragma once
// Stored settings held in memory, with the same kind rules as the real store. Counts flushes so a
// test can check that a save was flushed at once.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/StoredSettings.h"

class MemorySettings : public StoredSettings {
public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;

    int SaveCount() const { return saveCount_; }
    // True when something changed after the last Save.
    bool HasUnsavedChanges() const { return unsaved_; }
    size_t Size() const { return values_.size(); }
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& entry : values_) keys.push_back(entry.first);
        return keys;
    }

protected:
    std::optional<Value> Load(const std::string& key) const override;
    void Store(const std::string& key, const Value& value) override;

private:
    std::map<std::string, Value> values_;
    int saveCount_ = 0;
    bool unsaved_ = false;
};
