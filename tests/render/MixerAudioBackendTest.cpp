/*
 * Plays clips through the mixer backend on SDL's dummy and disk drivers, so no sound card is
 * needed. A test names the driver in the environment before it builds the backend, because SDL
 * looks there when audio starts. Play hands out a voice that IsPlaying and Stop take back, with 0
 * for a clip that could not be played. The closing of a silent device is tested with times passed
 * in by the test, so nothing waits for real silence. The last test listens to the mixed stream
 * from the audio callback and passes the news to the test's thread.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_mixer.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Resources.h"
#include "engine/audio/MixerAudioBackend.h"
#include "art/AssetPaths.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    void Set(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        // The old value is copied before setenv runs, since that call may invalidate the pointer
        // from getenv. An empty optional marks a variable that was not set, which differs from one
        // set to an empty string.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Goes backwards so that a name set twice ends at its first value: with A changed to B and
    // then to C, the saved values are A and B, and B is put back before A.
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

private:
    // One entry for each Set call, in call order, with repeated names kept.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class MixerAudioBackendTest : public ::testing::Test {
protected:
    MixerAudioBackendTest() {
        resources.Add(AssetPaths::SoundClick, *RenderFixture::Art().Load(AssetPaths::SoundClick));
        resources.Add(AssetPaths::SoundWin, *RenderFixture::Art().Load(AssetPaths::SoundWin));
        // Starts with the RIFF tag of a wave file but has no valid content after it, so the clip
        // is found and then fails to decode.
        resources.Add("sounds/broken", "RIFF but not really a wave file");
    }

    MemoryResources resources;
    // Outlives the backend, which is a local of the test body, so the driver's variables stay set
    // until the backend is gone.
    ScopedEnvironment environment;
};

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
int Mentions(const LogCapture& log, const std::string& fragment) {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.find(fragment) != std::string::npos;
    return count;
}

TEST_F(MixerAudioBackendTest, DummyDriverPlaysAndStopsVoices) {
    environment.Set("SDL_AUDIODRIVER", "dummy");
    MixerAudioBackend audio(resources);
    ASSERT_FALSE(audio.IsSilent());
    // Both voices loop, so neither can end by itself between the checks.
    const AudioBackend::Voice looped = audio.Play(AssetPaths::SoundWin, 0.5f, true);
    const AudioBackend::Voice other = audio.Play(AssetPaths::SoundClick, 1.f, true);
    ASSERT_NE(looped, 0);
    EXPECT_NE(other, looped);
    EXPECT_TRUE(audio.IsPlaying(looped));
    audio.Stop(looped);
    EXPECT_FALSE(audio.IsPlaying(looped));
    EXPECT_TRUE(audio.IsPlaying(other));
    // Stopping a voice that has already stopped must be harmless.
    audio.Stop(looped);
}

// Nothing about sound delays the launch: the device opens with the first sound.
TEST_F(MixerAudioBackendTest, DeviceOpensWithTheFirstSoundNotBefore) {
    environment.Set("SDL_AUDIODRIVER", "dummy");
    MixerAudioBackend audio(resources);
    // SDL_WasInit returns the bits of the subsystems that are running, so 0 means that building
    // the backend has not started audio.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_NE(audio.Play(AssetPaths::SoundClick, 1.f, false), 0);
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(audio.IsSilent());
}

// An open device costs a thread that wakes all the time, so a silent one is closed until the
// next sound; a sound still playing keeps it open.
TEST_F(MixerAudioBackendTest, DeviceClosesAfterSilenceAndOpensWithTheNextSound) {
    environment.Set("SDL_AUDIODRIVER", "dummy");
    MixerAudioBackend audio(resources);
    constexpr int64_t Silence = MixerAudioBackend::SilenceBeforeCloseMicros;
    // INT64_MAX means that there is nothing to close: no device is open yet.
    EXPECT_EQ(audio.CloseWhenSilent(0), INT64_MAX);
    const AudioBackend::Voice looped = audio.Play(AssetPaths::SoundWin, 1.f, true);
    // The looping voice holds the device open however late the given time is.
    EXPECT_LT(audio.CloseWhenSilent(Silence * 5), Silence);
    EXPECT_TRUE(audio.IsDeviceOpen());
    audio.Stop(looped);
    // The count starts at the first call that finds silence, and the result is the time left.
    // Silence found at 6 periods closes the device at 7, so one microsecond before that the answer
    // is 1.
    EXPECT_EQ(audio.CloseWhenSilent(Silence * 6), Silence);
    EXPECT_EQ(audio.CloseWhenSilent(Silence * 7 - 1), 1);
    EXPECT_TRUE(audio.IsDeviceOpen());
    EXPECT_EQ(audio.CloseWhenSilent(Silence * 7), INT64_MAX);
    EXPECT_FALSE(audio.IsDeviceOpen());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_FALSE(audio.IsPlaying(looped));
    audio.Stop(looped);  // a voice of the closed device
    const AudioBackend::Voice again = audio.Play(AssetPaths::SoundWin, 1.f, true);
    EXPECT_TRUE(audio.IsDeviceOpen());
    EXPECT_TRUE(audio.IsPlaying(again));
}

TEST_F(MixerAudioBackendTest, ClipsThatAreMissingOrBrokenPlayNothingAndWarnOnce) {
    environment.Set("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    MixerAudioBackend audio(resources);
    // The second round must fail as the first did but add no line to the log.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(audio.Play("sounds/none", 1.f, false), 0);
        EXPECT_EQ(audio.Play("sounds/broken", 1.f, false), 0);
    }
    EXPECT_EQ(Mentions(log, "sounds/none"), 1);
    EXPECT_EQ(Mentions(log, "sounds/broken"), 1);
    EXPECT_FALSE(audio.IsPlaying(0));
}

TEST_F(MixerAudioBackendTest, NoDeviceFallsBackToSilenceWithOneLine) {
    environment.Set("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    MixerAudioBackend audio(resources);
    EXPECT_TRUE(audio.IsSilent());
    // The line is expected before any clip has been played, and it must not be repeated for each
    // sound.
    EXPECT_EQ(Mentions(log, "silent"), 1);
    const AudioBackend::Voice voice = audio.Play(AssetPaths::SoundClick, 1.f, false);
    // Without a device Play still returns a voice other than 0, so a caller can tell this from a
    // missing clip, yet the voice never counts as playing.
    EXPECT_NE(voice, 0);
    EXPECT_FALSE(audio.IsPlaying(voice));
    audio.Stop(voice);
}

// The disk driver mixes into a file as a sound card would; the mixer's output shows the clip.
TEST_F(MixerAudioBackendTest, PlayedClipReachesTheMixedOutput) {
    // Declared before the backend, so the folder is removed only after the backend has been
    // destroyed.
    ScopedTempDir folder;
    environment.Set("SDL_AUDIODRIVER", "disk");
    environment.Set("SDL_DISKAUDIOFILE", folder.File("mixed.raw"));
    // No pause between buffers, so the disk driver writes as fast as it can and the test need not
    // wait in real time.
    environment.Set("SDL_DISKAUDIODELAY", "0");
    MixerAudioBackend audio(resources);
    ASSERT_FALSE(audio.IsSilent());
    // Shared by the audio thread and the test, and guarded by its mutex. It lives on the test's
    // stack, so the callback must be taken out before the test ends.
    struct Heard {
        std::mutex mutex;
        std::condition_variable changed;
        bool sound = false;
    } heard;
    Mix_SetPostMix(
        [](void* data, Uint8* stream, int length) {
            auto* state = static_cast<Heard*>(data);
            bool sound = false;
            // One byte other than zero counts as sound. This rests on a sample format whose
            // silence is zero, as with signed samples.
            for (int i = 0; i < length && !sound; ++i) sound = stream[i] != 0;
            if (!sound) return;
            std::lock_guard<std::mutex> lock(state->mutex);
            state->sound = true;
            state->changed.notify_all();
        },
        &heard);
    audio.Play(AssetPaths::SoundWin, 1.f, false);
    {
        std::unique_lock<std::mutex> lock(heard.mutex);
        // The predicate is checked before waiting, so a sound mixed before this line is not
        // missed. After 20 seconds the wait gives up and the check below fails.
        heard.changed.wait_for(lock, std::chrono::seconds(20), [&] { return heard.sound; });
    }
    // SDL_mixer changes the callback under its audio lock, so afterwards no call is running and
    // heard can be read without the mutex.
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_TRUE(heard.sound);
}
}  // namespace
