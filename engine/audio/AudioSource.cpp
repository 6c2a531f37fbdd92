/*
 * Holds at most one voice per source: Play stops the previous one first, and voice 0 means there
 * is nothing to stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/Engine.h"

void AudioSource::Play() {
    AudioBackend& audio = Engine::Current().Audio();
    if (voice_) audio.Stop(voice_);
    voice_ = audio.Play(clip, volume, loop);
    ++playCount_;
}

void AudioSource::Stop() {
    if (!voice_) return;
    Engine::Current().Audio().Stop(voice_);
    voice_ = 0;
}

bool AudioSource::IsPlaying() const { return voice_ && Engine::Current().Audio().IsPlaying(voice_); }
