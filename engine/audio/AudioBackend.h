#pragma once
// Plays sound clips named by resource path. The headless backend plays nothing; the desktop one
// mixes with SDL2_mixer.
#include <cstdint>
#include <string>

class AudioBackend {
public:
    using Voice = int64_t;  // 0 is no voice

    virtual ~AudioBackend() = default;
    virtual Voice Play(const std::string& clipPath, float volume, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual bool IsPlaying(Voice voice) const = 0;
};

class NullAudioBackend : public AudioBackend {
public:
    Voice Play(const std::string&, float, bool) override { return ++last_; }
    void Stop(Voice) override {}
    bool IsPlaying(Voice) const override { return false; }

private:
    Voice last_ = 0;
};
