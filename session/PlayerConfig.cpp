/*
 * Passes texts, one integer and the full erase to the settings of the current engine, which are
 * looked up again on each call.
 */
#include "session/PlayerConfig.h"

#include "engine/Engine.h"
#include "engine/platform/StoredSettings.h"

namespace {
StoredSettings& Store() { return Engine::Current().Settings(); }
}  // namespace

void PlayerConfig::SaveText(const char* key, const std::string& value) {
    Store().SetString(key, value);
    Store().Save();
}

std::string PlayerConfig::GetText(const char* key) { return Store().GetString(key, ""); }

void PlayerConfig::SaveBotNotAvailable(int value) {
    Store().SetInt(KEY_BOT_NOT_AVAILABLE, value);
    Store().Save();
}

// Gives 0 both for a missing entry and for a saved 0.
int PlayerConfig::GetBotNotAvailable() { return Store().GetInt(KEY_BOT_NOT_AVAILABLE, 0); }

void PlayerConfig::Clear() {
    Store().DeleteAll();
    Store().Save();
}
