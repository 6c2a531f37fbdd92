#include "engine/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"

MixerAudioBackend::MixerAudioBackend(const Resources& resources) : resources_(resources) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device (", SDL_GetError(), "); the game stays silent");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("audio: no sound device (", Mix_GetError(), "); the game stays silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(Channels);
    channelVoices_.assign(Channels, 0);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : clips_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::Clip(const std::string& path) {
    if (auto found = clips_.find(path); found != clips_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (const auto bytes = resources_.Load(path)) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
        if (!chunk) Log::Warning("audio: the clip \"", path, "\" does not decode: ", Mix_GetError());
    } else {
        Log::Warning("audio: no clip at resource \"", path, "\"");
    }
    clips_.emplace(path, chunk);
    return chunk;
}

AudioBackend::Voice MixerAudioBackend::Play(const std::string& clipPath, float volume, bool loop) {
    if (!open_) return ++last_;
    Mix_Chunk* chunk = Clip(clipPath);
    if (!chunk) return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelVoices_.size())) {
        Log::Debug("audio: every channel is busy; \"", clipPath, "\" is not played");
        return 0;
    }
    Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    channelVoices_[static_cast<size_t>(channel)] = ++last_;
    return last_;
}

int MixerAudioBackend::ChannelOf(Voice voice) const {
    if (voice == 0) return -1;
    auto found = std::find(channelVoices_.begin(), channelVoices_.end(), voice);
    return found == channelVoices_.end() ? -1 : static_cast<int>(found - channelVoices_.begin());
}

void MixerAudioBackend::Stop(Voice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoices_[static_cast<size_t>(channel)] = 0;
}

bool MixerAudioBackend::IsPlaying(Voice voice) const {
    const int channel = ChannelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}
