/*
 * Fills a table of SDL2_mixer function pointers at run time. Get runs Load once; Load opens the
 * shared object and has Resolve look up each function by name. The table is handed out only when
 * complete, so callers needn't check single pointers.
 */
#include "engine/audio/MixerLibrary.h"

#include <SDL2/SDL_loadso.h>

namespace {
// The shared object of the desktop build (Debian's libsdl2-mixer-2.0-0).
constexpr const char* SharedObject = "libSDL2_mixer-2.0.so.0";

// The pointer type is deduced from the table's field, so each symbol is cast to the signature
// declared in the mixer's header.
template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(SDL_LoadFunction(library, name));
    return function != nullptr;
}

bool Load(MixerLibrary& mixer) {
    void* library = SDL_LoadObject(SharedObject);
    if (!library) return false;
    const bool complete = Resolve(library, "Mix_OpenAudio", mixer.OpenAudio) &&
                          Resolve(library, "Mix_CloseAudio", mixer.CloseAudio) &&
                          Resolve(library, "Mix_AllocateChannels", mixer.AllocateChannels) &&
                          Resolve(library, "Mix_LoadWAV_RW", mixer.LoadWAV_RW) &&
                          Resolve(library, "Mix_FreeChunk", mixer.FreeChunk) &&
                          Resolve(library, "Mix_PlayChannel", mixer.PlayChannel) &&
                          Resolve(library, "Mix_Volume", mixer.Volume) &&
                          Resolve(library, "Mix_HaltChannel", mixer.HaltChannel) &&
                          Resolve(library, "Mix_Playing", mixer.Playing);
    // On success the library handle is not kept, as the library stays loaded for the process.
    if (!complete) SDL_UnloadObject(library);
    return complete;
}
}  // namespace

const MixerLibrary* MixerLibrary::Get() {
    static MixerLibrary mixer;
    // Function-local statics are initialised once, even with concurrent callers; a failure is kept
    // too, so later calls return nullptr without another attempt.
    static const bool loaded = Load(mixer);
    return loaded ? &mixer : nullptr;
}
