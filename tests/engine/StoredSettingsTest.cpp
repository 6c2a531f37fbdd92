// The kind rules every stored-settings implementation keeps, run against the real SQLite store and
// against the in-memory double that other tests rely on.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/platform/SqliteSettings.h"
#include "tests/support/ScopedTempDir.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemorySettings.h"

namespace {
// Has the same Make() shape as SqliteFactory, which is all the shared fixture asks of a factory.
struct MemoryFactory {
    std::unique_ptr<StoredSettings> Make() { return std::make_unique<MemorySettings>(); }
};

struct SqliteFactory {
    // GoogleTest builds a new fixture, and with it a new factory, for each test, so SQLite tests
    // start with their own folder and no stored keys.
    ScopedTempDir dir;
    std::unique_ptr<StoredSettings> Make() { return std::make_unique<SqliteSettings>(dir.File("settings.db")); }
};

// Stores the value through the setter for the kind the variant holds. A variant holds one
// alternative at a time, so exactly one of the three branches runs.
void Put(StoredSettings& s, const std::string& key, const StoredSettings::Value& value) {
    if (auto* text = std::get_if<std::string>(&value)) s.SetString(key, *text);
    if (auto* number = std::get_if<std::int32_t>(&value)) s.SetInt(key, *number);
    if (auto* number = std::get_if<float>(&value)) s.SetFloat(key, *number);
}

// Reads the key as the fallback's kind.
StoredSettings::Value Read(const StoredSettings& s, const std::string& key, const StoredSettings::Value& fallback) {
    if (auto* text = std::get_if<std::string>(&fallback)) return s.GetString(key, *text);
    if (auto* number = std::get_if<std::int32_t>(&fallback)) return s.GetInt(key, *number);
    // Only a float can be left here; std::get would throw for another kind.
    return s.GetFloat(key, std::get<float>(fallback));
}

template <typename Factory>
class StoredSettingsContract : public ::testing::Test {
protected:
    // Must stay above settings: it is built first because Make() uses it, and destroyed last so
    // that the temporary folder outlives the open store.
    Factory factory;
    std::unique_ptr<StoredSettings> settings = factory.Make();
};

using Implementations = ::testing::Types<MemoryFactory, SqliteFactory>;
// Instantiates every TYPED_TEST below once per factory, so a rule has to hold for both stores.
TYPED_TEST_SUITE(StoredSettingsContract, Implementations);

TYPED_TEST(StoredSettingsContract, EveryKindReadsBackExactly) {
    // The this-> is required, because the base class depends on the template parameter and its
    // members are not found by plain name.
    StoredSettings& s = *this->settings;
    const std::string record = "{\"UserName\":\"Zoë ₹\",\"Score\":\"1250.50\"}";
    s.SetString("text", record);
    s.SetString("empty", "");
    s.SetInt("min", std::numeric_limits<std::int32_t>::min());
    s.SetInt("max", std::numeric_limits<std::int32_t>::max());
    // 0.1 has no exact binary form, so a store that kept too few decimal digits would read back a
    // different float.
    s.SetFloat("tenth", 0.1f);
    // The smallest subnormal float, which is lost if a conversion rounds tiny values to zero.
    s.SetFloat("tiny", FLT_TRUE_MIN);
    s.SetFloat("huge", -FLT_MAX);
    s.SetFloat("infinite", std::numeric_limits<float>::infinity());

    EXPECT_EQ(s.GetString("text"), record);
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_EQ(s.GetString("empty", "default"), "") << "a stored empty text is a value, not an absence";
    EXPECT_EQ(s.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.GetFloat("tenth"), 0.1f);
    EXPECT_EQ(s.GetFloat("tiny"), FLT_TRUE_MIN);
    EXPECT_EQ(s.GetFloat("huge"), -FLT_MAX);
    EXPECT_EQ(s.GetFloat("infinite"), std::numeric_limits<float>::infinity());
}

TYPED_TEST(StoredSettingsContract, AbsentKeysReadAsTheCallersDefault) {
    StoredSettings& s = *this->settings;
    LogCapture log;
    EXPECT_FALSE(s.HasKey("KEY_Sound"));
    EXPECT_EQ(s.GetString("web_login_Id"), "");
    EXPECT_EQ(s.GetString("web_login_Id", "none"), "none");
    EXPECT_EQ(s.GetInt("KEY_Sound"), 0);
    EXPECT_EQ(s.GetInt("KEY_Sound", 1), 1);
    EXPECT_EQ(s.GetFloat("AspectRatio", 1.5f), 1.5f);
    EXPECT_TRUE(log.Lines().empty()) << "an absent key is normal, not worth a warning";
}

TYPED_TEST(StoredSettingsContract, ReadingAnotherKindGivesTheDefaultAndNamesBothKinds) {
    using Value = StoredSettings::Value;
    // Both arrays list the kinds in the order of the variant's alternatives, since the last check
    // in the loop picks a fallback by value.index().
    const Value stored[] = {Value(std::string("SessionKey-7f3a")), Value(std::int32_t{73731}), Value(7.25f)};
    const Value fallbacks[] = {Value(std::string("fallback")), Value(std::int32_t{-4}), Value(-4.5f)};
    StoredSettings& s = *this->settings;
    for (const Value& value : stored) {
        for (const Value& fallback : fallbacks) {
            const auto storedKind = StoredSettings::KindOf(value), readKind = StoredSettings::KindOf(fallback);
            // Skips the 3 matching pairs of the 9, which leaves 6 mismatched reads.
            if (storedKind == readKind) continue;
            SCOPED_TRACE(std::string(StoredSettings::KindName(storedKind)) + " read as " +
                         StoredSettings::KindName(readKind));
            Put(s, "player_data", value);

            // Created after Put, so that only messages from the read are counted.
            LogCapture log;
            EXPECT_EQ(Read(s, "player_data", fallback), fallback);
            // An ASSERT, because the next line takes element 0 and must not run on an empty list.
            ASSERT_EQ(log.Lines().size(), 1u);
            const std::string& line = log.Lines()[0];
            EXPECT_TRUE(log.Contains("player_data", LogLevel::Warning)) << line;
            EXPECT_NE(line.find(StoredSettings::KindName(storedKind)), std::string::npos) << line;
            EXPECT_NE(line.find(StoredSettings::KindName(readKind)), std::string::npos) << line;
            // The warning may name the key and the kinds but not the stored value, which could be
            // a secret such as a session key.
            for (const char* shown : {"SessionKey-7f3a", "73731", "7.25"}) {
                EXPECT_EQ(line.find(shown), std::string::npos) << "a value was logged: " << line;
            }
            // Reads again as the stored kind. For 73731 the index is 1, so the fallback is -4, and
            // getting 73731 back shows that the entry is intact.
            EXPECT_EQ(Read(s, "player_data", fallbacks[value.index()]), value) << "the mismatched read changed nothing";
        }
    }
}

TYPED_TEST(StoredSettingsContract, SettingAnotherKindReplacesTheValue) {
    StoredSettings& s = *this->settings;
    // The text and the number look the same when written out, so only the recorded kind can tell
    // them apart.
    s.SetString("Bot_Not_Available", "1");
    s.SetInt("Bot_Not_Available", 1);
    EXPECT_EQ(s.GetInt("Bot_Not_Available", 9), 1);
    LogCapture log;
    EXPECT_EQ(s.GetString("Bot_Not_Available", "gone"), "gone");
    EXPECT_TRUE(log.Contains("Bot_Not_Available", LogLevel::Warning));
}

TYPED_TEST(StoredSettingsContract, NotANumberIsRefusedAndTheOldValueStays) {
    StoredSettings& s = *this->settings;
    s.SetFloat("AspectRatio", 1.75f);
    LogCapture log;
    s.SetFloat("AspectRatio", std::nanf(""));
    // The same refusal on a key that does not exist yet: it must not be created with some
    // substitute value.
    s.SetFloat("Fresh", std::nanf(""));
    EXPECT_EQ(s.GetFloat("AspectRatio"), 1.75f);
    EXPECT_FALSE(s.HasKey("Fresh"));
    EXPECT_TRUE(log.Contains("AspectRatio", LogLevel::Warning));
}

TYPED_TEST(StoredSettingsContract, DeleteKeyAndDeleteAll) {
    StoredSettings& s = *this->settings;
    s.SetString("player_data", "{}");
    s.SetInt("KEY_Sound", 1);
    s.SetFloat("AspectRatio", 1.5f);
    s.DeleteKey("KEY_Sound");
    // Deleting an absent key has no effect and is no error.
    s.DeleteKey("never-there");
    EXPECT_FALSE(s.HasKey("KEY_Sound"));
    EXPECT_TRUE(s.HasKey("player_data"));

    s.DeleteAll();
    for (const char* key : {"player_data", "KEY_Sound", "AspectRatio"}) EXPECT_FALSE(s.HasKey(key)) << key;
    s.SetString("web_login_Id", "a@b.c");
    EXPECT_EQ(s.GetString("web_login_Id"), "a@b.c") << "the store keeps working after an erase-all";
}

TYPED_TEST(StoredSettingsContract, KeysAreOpaqueTexts) {
    StoredSettings& s = *this->settings;
    // The keys cover the empty text, SQL quoting, a double quote, wildcard characters, non-ASCII
    // text and a trailing space.
    const std::string keys[] = {"", "x'); DROP TABLE settings; --", "a\"b", "%_*", "ключ ♠", "player_data "};
    int n = 0;
    for (const auto& key : keys) s.SetInt(key, ++n);
    // Differs from the last key above only by the trailing space, so a store that trimmed keys
    // would overwrite that key's 6 with 100.
    s.SetInt("player_data", 100);
    // Restarted so that the second loop expects the same numbers, 1 to 6, in the same order.
    n = 0;
    for (const auto& key : keys) EXPECT_EQ(s.GetInt(key), ++n) << '[' << key << ']';
    EXPECT_EQ(s.GetInt("player_data"), 100);
    s.DeleteKey("%_*");
    EXPECT_TRUE(s.HasKey("player_data")) << "no key acts as a pattern";
}
}  // namespace
