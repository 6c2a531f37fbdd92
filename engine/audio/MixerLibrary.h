#pragma once
// SDL2_mixer, loaded when the game first opens its sound device rather than at launch: the
// library and the codec libraries it pulls in are some thirty shared objects, about a tenth of the
// time to the first drawn frame.
#include <SDL2/SDL_mixer.h>

struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;

    // The library, loaded on the first call and kept for the process; nullptr when it is missing
    // or lacks a function (SDL_GetError() says which).
    static const MixerLibrary* Get();
};
