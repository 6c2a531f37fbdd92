#pragma once
// Sprite textures decoded once from packaged resources (PNG, JPEG, BMP through SDL2_image) and
// kept, least recently used first out, within a bound. A round image uses a copy of its sprite
// cut to the inscribed ellipse with a soft edge.
#include <set>
#include <string>
#include <utility>

#include "engine/render/LruCache.h"
#include "engine/render/SdlHandles.h"

class Resources;

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel fully opaque: drawn without blending when untinted
};

class TextureCache {
public:
    // The textures belong to `renderer` and must go before it: destroy the cache first.
    TextureCache(SDL_Renderer* renderer, const Resources& resources);

    // nullptr, with one warning per path, when the resource is missing or is not a picture. A
    // missing picture is decoded as soon as the resources have it.
    const SpriteTexture* Get(const std::string& path, bool round);
    // A white disc with a soft edge, tinted to draw plain round images.
    const SpriteTexture& Disc();
    // Drops the cached texture of `path` so that the next Get decodes it again.
    void Forget(const std::string& path);

    size_t Count() const { return cache_.Size(); }

private:
    struct Entry {
        TexturePtr owner;
        SpriteTexture sprite;
    };

    Entry Load(const std::string& path, bool round);
    Entry Upload(SDL_Surface* surface) const;

    SDL_Renderer* renderer_;
    const Resources& resources_;
    LruCache<std::pair<std::string, bool>, Entry> cache_;
    std::set<std::string> warned_;
    Entry disc_;
};
