#pragma once
// Desktop sound through SDL2_mixer: clips are decoded from their resource bytes (WAV, OGG) on
// first use and kept; each play takes a free mixing channel. The library is loaded and the device
// opened when the first sound plays, so that neither delays the first frame. When that fails (no
// SDL2_mixer, no sound card, a broken driver) it says so in one log line and stays silent: plays
// are accepted and nothing sounds. One instance at a time: SDL2_mixer's device is process-wide.
// An open device's thread wakes every few milliseconds even while nothing sounds, so after a
// while of silence the device is closed again (CloseWhenSilent) and the next sound reopens it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

class Resources;
struct Mix_Chunk;
struct MixerLibrary;

class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int Channels = 16;
    static constexpr int64_t SilenceBeforeCloseMicros = 10'000'000;

    // `resources` must outlive this backend.
    explicit MixerAudioBackend(const Resources& resources);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    // Loads the library and opens the device unless that was tried already; false when silent.
    bool Open();
    bool IsSilent() { return !Open(); }

    // 0 when the clip is missing or undecodable (one warning per clip) or every channel is busy.
    Voice Play(const std::string& clipPath, float volume, bool loop) override;
    void Stop(Voice voice) override;
    bool IsPlaying(Voice voice) const override;

    // Call every frame with the real clock: closes the device once no sound has played for
    // SilenceBeforeCloseMicros. Returns the microseconds until it has to be called again
    // (INT64_MAX while the device is closed).
    int64_t CloseWhenSilent(int64_t nowMicros);
    bool IsDeviceOpen() const { return open_; }

private:
    Mix_Chunk* Clip(const std::string& path);
    int ChannelOf(Voice voice) const;
    void Close();

    const Resources& resources_;
    const MixerLibrary* mixer_ = nullptr;
    bool tried_ = false;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> clips_;  // nullptr: tried and failed
    std::vector<Voice> channelVoices_;
    Voice last_ = 0;
    int64_t silentSince_ = -1;  // real micros; -1 while a sound plays or none was looked at
};
