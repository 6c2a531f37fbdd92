/*
 * Checks when the sound manager plays, silences or stops clips, using a headless engine whose
 * audio backend and device record what reaches them. The fixture builds one manager with a click
 * source, and a table whose three sources sit under a separate object. A test has to register that
 * table through SetTableSounds before table clips can be heard. The registration is static and
 * would outlive a test, so TearDown clears it. The on/off setting is changed through the driver's
 * settings, between calls on the same manager.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "settings/Preferences.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingAudioBackend.h"
#include "ui/GameSoundManger.h"
#include "ui/Utilities.h"

namespace {
struct SoundFixture : ::testing::Test {
    HeadlessDriver driver;
    GameSoundManger* manager = nullptr;
    TableSounds table;

    // The clip path doubles as the object's name, and the recorded lists are queried by that same
    // string.
    static Ref<AudioSource> Source(GameObject* parent, const char* clip) {
        auto* source = GameObject::Create(clip, parent)->AddComponent<AudioSource>();
        source->clip = clip;
        return source;
    }

    void SetUp() override {
        GameObject* object = GameObject::Create("GameSoundManger");
        manager = object->AddComponent<GameSoundManger>();
        manager->SoundButtonClick = Source(object, "sounds/click");
        GameObject* tableView = GameObject::Create("Table");
        table.SoundChipCollection = Source(tableView, "sounds/chips");
        table.SoundTimer = Source(tableView, "sounds/timer");
        table.SoundBet = Source(tableView, "sounds/bet");
        driver.StepFrame();
    }
    // The manager was handed the address of a fixture member, so the registration must end before
    // that member is destroyed.
    void TearDown() override { GameSoundManger::SetTableSounds(nullptr); }
};

TEST_F(SoundFixture, FreshInstallPlaysSoundAndDoesNotVibrate) {
    // With nothing stored, the two preferences differ: sound counts as on and vibration as off.
    manager->PlayButtonClick();
    GameSoundManger::vibrate();
    EXPECT_EQ(driver.Audio().CountPlayed("sounds/click"), 1u);
    EXPECT_EQ(driver.Device().vibrations, 0);
    Preferences::SetIsVibrate(true);  // switching vibration on vibrates once
    EXPECT_EQ(driver.Device().vibrations, 1);
}

TEST_F(SoundFixture, SoundOffSilencesEverythingIncludingTurnAndClick) {
    GameSoundManger::SetTableSounds(&table);
    driver.Settings().SetInt("KEY_Sound", 0);
    manager->PlayButtonClick();
    manager->PlayTurnSound();
    manager->PlayBetSound();
    EXPECT_TRUE(driver.Audio().played.empty());
    driver.Settings().SetInt("KEY_Sound", 1);  // read again on every call
    manager->PlayTurnSound();
    manager->StopTurnSound();
    // The exact list also shows that the three calls made while sound was off were dropped, not
    // kept for later.
    EXPECT_EQ(driver.Audio().played, (std::vector<std::string>{"sounds/timer"}));
    EXPECT_EQ(driver.Audio().stopped, (std::vector<std::string>{"sounds/timer"}));
}

// A turn warning started before the player switched sound off still stops when the turn ends.
TEST_F(SoundFixture, TheTurnSoundStopsWhateverTheSetting) {
    GameSoundManger::SetTableSounds(&table);
    manager->PlayTurnSound();
    driver.Settings().SetInt("KEY_Sound", 0);
    manager->StopTurnSound();
    EXPECT_EQ(driver.Audio().stopped, (std::vector<std::string>{"sounds/timer"}));
}

TEST_F(SoundFixture, TableSoundsNeedTheTableController) {
    manager->PlayChipCollection();  // the lobby's bonus flow, before any table
    EXPECT_TRUE(driver.Audio().played.empty());
    GameSoundManger::SetTableSounds(&table);
    manager->PlayChipCollection();
    EXPECT_EQ(driver.Audio().CountPlayed("sounds/chips"), 1u);
}

TEST_F(SoundFixture, AnOlderTableCannotTakeBackANewerTablesSounds) {
    TableSounds older;
    GameSoundManger::SetTableSounds(&older);
    GameSoundManger::SetTableSounds(&table);
    // Clearing works only for the table registered now. `table` has replaced `older`, so this call
    // changes nothing and the chips still play; clearing `table` itself then leaves no table.
    GameSoundManger::ClearTableSounds(&older);
    manager->PlayChipCollection();
    EXPECT_EQ(driver.Audio().CountPlayed("sounds/chips"), 1u);
    GameSoundManger::ClearTableSounds(&table);
    EXPECT_FALSE(GameSoundManger::HasTable());
}

TEST_F(SoundFixture, ButtonHelpersPlayTheClickAndSwapFaces) {
    Utilities::PlayButtonClick();
    EXPECT_EQ(driver.Audio().CountPlayed("sounds/click"), 1u);
    GameObject* button = GameObject::Create("SoundButton");
    GameObject* on = GameObject::Create("On", button);
    GameObject* off = GameObject::Create("Off", button);
    // No face is passed in, so the helper has to find both among the button's children: false
    // shows Off, true shows On.
    Utilities::SetOnOffButton(button, false);
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
    Utilities::SetOnOffButton(button, true);
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
}

TEST_F(SoundFixture, OneManagerAcrossScenes) {
    // The scene brings a manager of its own under the same name, so loading it creates a second
    // candidate.
    driver.GetEngine().Scenes().Register("Lobby", [](Scene&) {
        GameObject::Create("GameSoundManger")->AddComponent<GameSoundManger>();
    });
    driver.LoadScene("Lobby");
    driver.StepFrame();
    // The first manager survives the load and stays the instance. The newcomer's whole object is
    // gone from the scene's roots after one frame, not just its component.
    EXPECT_EQ(GameSoundManger::Instance(), manager);
    EXPECT_EQ(GameSoundManger::instance, manager);
    EXPECT_EQ(driver.GetEngine().Scenes().ActiveScene().FindRoot("GameSoundManger"), nullptr);
}
}  // namespace
