/*
 * Hands out voice numbers and logs clip paths instead of making sound; a voice counts as playing
 * from Play until Stop, since no clip ends by itself.
 */
#pragma once
// Audio test double: remembers every clip played and which voices are still sounding.
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

class RecordingAudioBackend : public AudioBackend {
public:
    std::vector<std::string> played;
    std::vector<std::string> stopped;

    Voice Play(const std::string& clipPath, float, bool) override {
        played.push_back(clipPath);
        // Voices are numbered from 1, so voice n belongs to clips_[n - 1]: the second Play returns
        // 2 and its path is clips_[1].
        voices_.insert(++last_);
        clips_.push_back(clipPath);
        return last_;
    }
    void Stop(Voice voice) override {
        // erase gives 0 for a voice already stopped, so a second Stop logs nothing.
        if (voices_.erase(voice) && voice > 0 && static_cast<size_t>(voice) <= clips_.size()) {
            stopped.push_back(clips_[static_cast<size_t>(voice - 1)]);
        }
    }
    bool IsPlaying(Voice voice) const override { return voices_.count(voice) != 0; }
    size_t CountPlayed(const std::string& clip) const {
        size_t count = 0;
        for (const auto& entry : played) count += entry == clip;
        return count;
    }

private:
    Voice last_ = 0;
    std::set<Voice> voices_;
    std::vector<std::string> clips_;
};
