#pragma once
// Sprite textures decoded once from packaged resources (PNG, JPEG, BMP through SDL2_image), or
// made from the run-time pictures alive (PictureRegistry, dropped when the picture goes), and
// kept, least recently used first out, within a bound. A round image uses a copy of its sprite
// cut to the inscribed ellipse with a soft edge.
#include <set>
#include <string>
#include <tuple>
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
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Whether the renderer draws in software, where a scaled copy costs several times an
    // unscaled one: sprites drawn large at another size then get a copy at that size.
    bool Software() const { return software_; }

    // nullptr, with one warning per path, when the resource is missing or is not a picture. A
    // missing picture is decoded as soon as the resources have it.
    const SpriteTexture* Get(const std::string& path, bool round);
    // The sprite at `width` x `height` pixels: in software, a copy scaled (smoothly) to that size
    // when it is large enough for scaling to cost; otherwise the sprite itself.
    const SpriteTexture* Get(const std::string& path, bool round, int width, int height);
    // A white disc with a soft edge, tinted to draw plain round images.
    const SpriteTexture& Disc();
    // Drops the cached texture of `path` so that the next Get decodes it again.
    void Forget(const std::string& path);

    size_t Count() const { return cache_.Size(); }

private:
    struct Entry {
        TexturePtr owner;
        SpriteTexture sprite;
        SurfacePtr pixels;  // kept in software, for scaled copies
    };

    Entry Load(const std::string& path, bool round);
    SurfacePtr Pixels(const std::string& path);
    bool Available(const std::string& path) const;
    Entry Upload(SurfacePtr surface) const;
    Entry Stretch(const Entry& base, int width, int height) const;
    Entry* Find(const std::string& path, bool round);

    SDL_Renderer* renderer_;
    const Resources& resources_;
    bool software_ = false;
    LruCache<std::pair<std::string, bool>, Entry> cache_;
    LruCache<std::tuple<std::string, bool, int, int>, Entry> scaled_;
    std::set<std::string> warned_;
    Entry disc_;
    int releaseListener_ = 0;
};
