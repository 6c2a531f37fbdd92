/*
 * Gives SDL textures and surfaces unique_ptr owners, so each is released by its matching SDL call
 * when its handle goes.
 */
#pragma once
// Owning handles for SDL objects.
#include <memory>

#include <SDL2/SDL.h>

struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
