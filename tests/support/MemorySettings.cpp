/*
 * Keeps settings in a map where each change sets the unsaved mark and Save clears it; nothing
 * leaves memory, so a save is only a counted event.
 */
#include "tests/support/MemorySettings.h"

// Sets the mark even when the key was absent.
void MemorySettings::DeleteKey(const std::string& key) {
    values_.erase(key);
    unsaved_ = true;
}

void MemorySettings::DeleteAll() {
    values_.clear();
    unsaved_ = true;
}

void MemorySettings::Save() {
    ++saveCount_;
    unsaved_ = false;
}

std::optional<StoredSettings::Value> MemorySettings::Load(const std::string& key) const {
    auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

void MemorySettings::Store(const std::string& key, const Value& value) {
    values_[key] = value;
    unsaved_ = true;
}
