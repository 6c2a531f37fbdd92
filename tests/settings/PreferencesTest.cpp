/*
 * Checks how Preferences reads and writes its values, using the settings that a HeadlessDriver
 * exposes to look behind the accessors. Each test creates its own driver before touching
 * Preferences. The on/off flags share one table-driven test, while popup state is checked through
 * static members.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "settings/Preferences.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemorySettings.h"

namespace {
struct Flag {
    const char* key;
    bool (*get)();
    void (*set)(bool);
    bool defaultOn;
};

// Ties each storage key to its accessors and its default; only the sound flag starts on. A new
// flag needs just a row here to be covered.
const Flag flags[] = {
    {"KEY_Sound", Preferences::GetIsSound, Preferences::SetIsSound, true},
    {"KEY_Music", Preferences::GetIsMusic, Preferences::SetIsMusic, false},
    {"KEY_Vibration", Preferences::GetIsVibrate, Preferences::SetIsVibrate, false},
    {"KEY_Notification", Preferences::GetIsNotification, Preferences::SetIsNotification, false},
    {"KEY_GetFriendRequest", Preferences::GetIsGetFriendRequest, Preferences::SetIsGetFriendRequest, false},
    {"KEY_HandStrength", Preferences::GetIsHandStrength, Preferences::SetIsHandStrength, false},
};

TEST(Preferences, FreshInstallDefaultsAndTogglingTwiceStoresOneOrZero) {
    HeadlessDriver driver;
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.key);
        EXPECT_EQ(flag.get(), flag.defaultOn);
        // Moves away from the default first, since storing the default would look the same as
        // storing nothing. For sound this expects 0 and then 1, for music 1 and then 0.
        flag.set(!flag.defaultOn);
        // 7 is neither 0 nor 1, so getting it back couldn't pass for a stored flag.
        EXPECT_EQ(driver.Settings().GetInt(flag.key, 7), flag.defaultOn ? 0 : 1);
        flag.set(flag.defaultOn);
        EXPECT_EQ(flag.get(), flag.defaultOn);
        EXPECT_EQ(driver.Settings().GetInt(flag.key, 7), flag.defaultOn ? 1 : 0);
    }
}

TEST(Preferences, AnyStoredIntegerButZeroIsOnAndEverySaveFlushes) {
    HeadlessDriver driver;
    // Written past the setter, which a bool could not make store 5. This flag is off by default,
    // so a true result has to come from the stored number.
    driver.Settings().SetInt("KEY_HandStrength", 5);
    EXPECT_TRUE(Preferences::GetIsHandStrength());
    // Counted after the direct write, so the difference of 2 belongs to the two setters alone, one
    // save each.
    const auto before = driver.Settings().SaveCount();
    Preferences::SetDeviceId("device-token");
    Preferences::SetIsNotification(true);
    EXPECT_EQ(driver.Settings().SaveCount(), before + 2);
    EXPECT_EQ(Preferences::GetDeviceId(), "device-token");
}

TEST(Preferences, ActivePopupSlotIsSetTogether) {
    HeadlessDriver driver;
    // The popup slot is static and outlives a single test, so it is reset before use.
    Preferences::ResetProcessValues();
    GameObject* popup = GameObject::Create("Menu");
    Preferences::SetActivePopup(popup, true);
    EXPECT_TRUE(Preferences::IsPopupOpen);
    EXPECT_EQ(Preferences::ActivePopup.Get(), popup);
    Preferences::SetActivePopup(nullptr, false);
    EXPECT_FALSE(Preferences::IsPopupOpen);
    EXPECT_EQ(Preferences::ActivePopup.Get(), nullptr);
}
}  // namespace
