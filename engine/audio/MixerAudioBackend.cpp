/*
 * Maps voice numbers handed to callers onto mixer channels. Play opens the device if needed,
 * fetches the decoded clip and records a new voice in the slot of the channel it got; Stop and
 * IsPlaying search those slots. Voice numbers keep rising across device closings, so an old voice
 * can't be mistaken for a newer sound.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/MixerLibrary.h"

MixerAudioBackend::MixerAudioBackend(const Resources& resources) : resources_(resources) {}

bool MixerAudioBackend::Open() {
    // A failed attempt is remembered too, so later plays neither retry nor warn again; only Close
    // resets this.
    if (tried_) return open_;
    tried_ = true;
    mixer_ = MixerLibrary::Get();
    if (!mixer_) {
        Log::Warning("audio: SDL2_mixer is not available (", SDL_GetError(), "); the game stays silent");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device (", SDL_GetError(), "); the game stays silent");
        return false;
    }
    if (mixer_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning("audio: no sound device (", Mix_GetError(), "); the game stays silent");
        // Balances the successful SDL_InitSubSystem above, since SDL counts initialisations of a
        // subsystem.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    open_ = true;
    mixer_->AllocateChannels(Channels);
    channelVoices_.assign(Channels, 0);
    return true;
}

MixerAudioBackend::~MixerAudioBackend() { Close(); }

void MixerAudioBackend::Close() {
    if (!open_) return;
    // Channel -1 means all of them; playback ends before the chunks it reads from are freed.
    mixer_->HaltChannel(-1);
    // Decoded for this opening's format; clips that did not decode stay known, so that they
    // warn once only.
    for (auto it = clips_.begin(); it != clips_.end();) {
        if (it->second) {
            mixer_->FreeChunk(it->second);
            it = clips_.erase(it);
        } else {
            ++it;
        }
    }
    mixer_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Voices of the closed device are over; the mixer's channels must not be touched again.
    channelVoices_.assign(Channels, 0);
    open_ = false;
    // Lets the next Play open the device again.
    tried_ = false;
    silentSince_ = -1;
}

int64_t MixerAudioBackend::CloseWhenSilent(int64_t nowMicros) {
    if (!open_) return INT64_MAX;
    if (mixer_->Playing(-1) > 0) {
        silentSince_ = -1;
        // A sound's end is not announced; it is looked for now and then.
        return SilenceBeforeCloseMicros / 10;
    }
    // If silence is first seen at 3,000,000, a call at 9,000,000 returns 4,000,000, and one at
    // 13,000,000 closes the device.
    if (silentSince_ < 0) silentSince_ = nowMicros;
    const int64_t silent = nowMicros - silentSince_;
    if (silent < SilenceBeforeCloseMicros) return SilenceBeforeCloseMicros - silent;
    Close();
    Log::Debug("audio: the sound device is closed after ", SilenceBeforeCloseMicros / 1'000'000, " s of silence");
    return INT64_MAX;
}

Mix_Chunk* MixerAudioBackend::Clip(const std::string& path) {
    if (auto found = clips_.find(path); found != clips_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    if (const auto bytes = resources_.Load(path)) {
        SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The stream reads straight from the loaded bytes, which stay alive until decoding ends;
        // the argument 1 makes the mixer free the stream, even on failure.
        chunk = stream ? mixer_->LoadWAV_RW(stream, 1) : nullptr;
        if (!chunk) Log::Warning("audio: the clip \"", path, "\" does not decode: ", Mix_GetError());
    } else {
        Log::Warning("audio: no clip at resource \"", path, "\"");
    }
    // A null result is stored as well, so a bad clip is neither loaded nor warned about again.
    clips_.emplace(path, chunk);
    return chunk;
}

AudioBackend::Voice MixerAudioBackend::Play(const std::string& clipPath, float volume, bool loop) {
    // While silent, each play still gets a fresh non-zero voice; no channel holds it, so IsPlaying
    // is false and Stop does nothing.
    if (!Open()) return ++last_;
    silentSince_ = -1;
    Mix_Chunk* chunk = Clip(clipPath);
    if (!chunk) return 0;
    // Channel -1 picks the first free one; a loop count of -1 repeats without end and 0 plays
    // once.
    const int channel = mixer_->PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelVoices_.size())) {
        Log::Debug("audio: every channel is busy; \"", clipPath, "\" is not played");
        return 0;
    }
    mixer_->Volume(channel, static_cast<int>(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
    // Overwrites the voice of the sound that used this channel before, so stopping that old voice
    // can't cut off the new sound.
    channelVoices_[static_cast<size_t>(channel)] = ++last_;
    return last_;
}

int MixerAudioBackend::ChannelOf(Voice voice) const {
    // Zero marks an unused slot, so searching for it would match a channel.
    if (voice == 0) return -1;
    auto found = std::find(channelVoices_.begin(), channelVoices_.end(), voice);
    return found == channelVoices_.end() ? -1 : static_cast<int>(found - channelVoices_.begin());
}

void MixerAudioBackend::Stop(Voice voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0) return;
    mixer_->HaltChannel(channel);
    channelVoices_[static_cast<size_t>(channel)] = 0;
}

bool MixerAudioBackend::IsPlaying(Voice voice) const {
    // A sound that ends by itself leaves its voice in the slot, so the mixer must be asked as
    // well.
    const int channel = ChannelOf(voice);
    return channel >= 0 && mixer_->Playing(channel) != 0;
}
