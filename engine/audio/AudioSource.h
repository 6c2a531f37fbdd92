#pragma once
// A sound source component: one clip, played from the start on each Play.
#include <string>

#include "engine/Component.h"
#include "engine/audio/AudioBackend.h"

class AudioSource : public Component {
public:
    std::string clip;  // resource path
    float volume = 1.f;
    bool loop = false;

    void Play();
    void Stop();
    bool IsPlaying() const;
    int PlayCount() const { return playCount_; }

protected:
    void OnDisable() override { Stop(); }

private:
    AudioBackend::Voice voice_ = 0;
    int playCount_ = 0;
};
