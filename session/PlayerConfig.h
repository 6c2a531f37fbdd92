/*
 * Gives each stored entry a typed save and get pair over one text store. A record goes through
 * SaveRecord, which writes it as JSON and hands the text to SaveText; GetRecord takes the reverse
 * path through GetText. Plain texts skip the JSON step, and the bot value is stored as an integer.
 * No copy is held in memory, so a get reflects the last save.
 */
#pragma once
// The JSON records and small values the client keeps in stored settings. Every save is flushed
// at once; a missing or empty entry (or one that does not read as its record) gives nothing.
#include <optional>
#include <string>

#include "engine/json/Json.h"
#include "session/JsonUtils.h"
#include "session/PlayerDataModel.h"

class PlayerConfig {
public:
    // These strings name entries already stored on devices. Changing one makes the old entry
    // unreachable, and giving two the same string makes their saves overwrite each other.
    static constexpr const char* KEY_PLAYER_DATA = "player_data";
    static constexpr const char* KEY_COMMON_DATA = "CommonData";
    static constexpr const char* KEY_USER_COMMON_DATA = "UserCommonData";
    static constexpr const char* KEY_IAP_DATA = "Iap_Data";
    static constexpr const char* KEY_MESSAGE_DATA = "message_data";
    static constexpr const char* KEY_TABLE_INFO = "table_info";
    static constexpr const char* KEY_TABLE_RULES = "table_rules";
    static constexpr const char* KEY_BOT_NOT_AVAILABLE = "Bot_Not_Available";
    static constexpr const char* KEY_COIN_LIMIT = "CoinLimit";
    static constexpr const char* KEY_VIDEO_ADD_TIMER = "video_add_timer";

    // Replaces the whole entry. To change one field, read the record, alter it and save it back,
    // or the other fields fall to whatever the new record holds.
    static void SavePlayerData(const PlayerDataModel& record) { SaveRecord(KEY_PLAYER_DATA, record); }
    static std::optional<PlayerDataModel> GetPlayerData() { return GetRecord<PlayerDataModel>(KEY_PLAYER_DATA); }

    // Easily confused with the CommonUserData pair below: the record types differ and so do the
    // keys, so saving one leaves the other untouched.
    static void SaveCommonData(const JsonUtils::CommonUserDataPojo& record) { SaveRecord(KEY_COMMON_DATA, record); }
    static std::optional<JsonUtils::CommonUserDataPojo> GetCommonData() {
        return GetRecord<JsonUtils::CommonUserDataPojo>(KEY_COMMON_DATA);
    }
    static void SaveCommonUserData(const JsonUtils::CommonUserData& record) { SaveRecord(KEY_USER_COMMON_DATA, record); }
    static std::optional<JsonUtils::CommonUserData> GetCommonUserData() {
        return GetRecord<JsonUtils::CommonUserData>(KEY_USER_COMMON_DATA);
    }
    static void SaveIAPData(const JsonUtils::IAPDataPojo& record) { SaveRecord(KEY_IAP_DATA, record); }
    static std::optional<JsonUtils::IAPDataPojo> GetIAPData() { return GetRecord<JsonUtils::IAPDataPojo>(KEY_IAP_DATA); }
    static void SaveMessageData(const JsonUtils::ChattingMessagemain& record) { SaveRecord(KEY_MESSAGE_DATA, record); }
    static std::optional<JsonUtils::ChattingMessagemain> GetMessageData() {
        return GetRecord<JsonUtils::ChattingMessagemain>(KEY_MESSAGE_DATA);
    }
    static void SaveTableInfo(const JsonUtils::TablePotInfo& record) { SaveRecord(KEY_TABLE_INFO, record); }
    static std::optional<JsonUtils::TablePotInfo> GetTableInfo() { return GetRecord<JsonUtils::TablePotInfo>(KEY_TABLE_INFO); }
    static void SaveTableRules(const JsonUtils::TableRules& record) { SaveRecord(KEY_TABLE_RULES, record); }
    static std::optional<JsonUtils::TableRules> GetTableRules() { return GetRecord<JsonUtils::TableRules>(KEY_TABLE_RULES); }

    static void SaveBotNotAvailable(int value);
    static int GetBotNotAvailable();
    // Stored as bare text, not JSON. The getter returns an empty text when nothing was saved, so a
    // caller that needs a number must handle that before converting.
    static void SaveCoinLimit(const std::string& value) { SaveText(KEY_COIN_LIMIT, value); }
    static std::string GetCoinLimit() { return GetText(KEY_COIN_LIMIT); }
    static void SaveVideoAddTimer(const std::string& value) { SaveText(KEY_VIDEO_ADD_TIMER, value); }
    static std::string GetVideoAddTimer() { return GetText(KEY_VIDEO_ADD_TIMER); }

    // Erases every entry of stored settings.
    static void Clear();

private:
    // The record type must be one that Json::Write accepts, as those declared with JSON_RECORD
    // are.
    template <class Record>
    static void SaveRecord(const char* key, const Record& record) {
        SaveText(key, Json::Write(record));
    }
    // Nothing in the stored text names its type; the key alone decides it. Read a key with the
    // same record type it was saved with.
    template <class Record>
    static std::optional<Record> GetRecord(const char* key) {
        const std::string text = GetText(key);
        // Keeps a missing entry away from the JSON reader, so a first run counts as no data and
        // not as malformed text.
        if (text.empty()) return std::nullopt;
        return Json::Read<Record>(text);
    }
    static void SaveText(const char* key, const std::string& value);
    static std::string GetText(const char* key);
};
