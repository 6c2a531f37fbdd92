/*
 * Turns picture paths into SDL textures. Find looks up a path and its round flag; on a miss Load
 * fetches the pixels through Pixels, cuts them if round, and hands them to Upload. With a software
 * renderer the entry keeps its pixels too, and the sized Get stretches them into copies held in a
 * second cache, one per exact size. When PictureRegistry releases a picture, Forget drops it from
 * both caches.
 */
#include "engine/render/TextureCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/PictureRegistry.h"
#include "engine/Resources.h"

namespace {
constexpr size_t MaxTextures = 1024;
constexpr size_t MaxTextureBytes = size_t{256} << 20;
constexpr int DiscSize = 256;
// Scaled copies in software: for sprites drawn at least this large (smaller ones scale cheaply).
constexpr int MinScaledArea = 64 * 64;
constexpr int MaxScaledSide = 4096;
constexpr size_t MaxScaledTextures = 512;
constexpr size_t MaxScaledBytes = size_t{96} << 20;

// Multiplies each pixel's alpha by how much of it lies inside the ellipse inscribed in the surface.
void CutToEllipse(SDL_Surface* surface) {
    // Distance is 1 on the ellipse's rim, where coverage is 0.5 and an alpha of 255 becomes 128.
    // For a 200 x 100 surface edge is 1/50 = 0.02, so the fade spans one pixel vertically and two
    // horizontally.
    const float rx = surface->w / 2.f;
    const float ry = surface->h / 2.f;
    const float edge = 1.f / std::min(rx, ry);  // one pixel in unit radius
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a row may be wider than its pixels. The
        // code takes 32-bit pixels with alpha in the top byte.
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const float dx = (x + 0.5f - rx) / rx;
            const float dy = (y + 0.5f - ry) / ry;
            const float distance = std::sqrt(dx * dx + dy * dy);
            const float coverage = std::clamp((1.f - distance) / edge + 0.5f, 0.f, 1.f);
            const Uint32 alpha = static_cast<Uint32>((row[x] >> 24) * coverage + 0.5f);
            row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
}

bool FullyOpaque(const SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] >> 24) != 0xFF) return false;
        }
    }
    return true;
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, const Resources& resources)
    : renderer_(renderer),
      resources_(resources),
      cache_(MaxTextures, MaxTextureBytes),
      scaled_(MaxScaledTextures, MaxScaledBytes) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    SDL_RendererInfo info{};
    // If the query fails, the renderer counts as not software, and no pixels are kept for scaling.
    software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The listener captures this, so the destructor has to remove it before the object goes.
    releaseListener_ = PictureRegistry::AddReleaseListener([this](const std::string& path) { Forget(path); });
}

TextureCache::~TextureCache() { PictureRegistry::RemoveReleaseListener(releaseListener_); }

bool TextureCache::Available(const std::string& path) const {
    return PictureRegistry::Find(path) != nullptr || resources_.Exists(path);
}

// Registered pictures win over resources of the same path. The result belongs to the caller, who
// may change it; nullptr means nothing could be found or decoded.
SurfacePtr TextureCache::Pixels(const std::string& path) {
    if (const Picture* picture = PictureRegistry::Find(path)) {
        // A copy: a round image cuts its own pixels.
        return SurfacePtr(SDL_DuplicateSurface(const_cast<SDL_Surface*>(&picture->Surface())));
    }
    if (path.starts_with(PictureRegistry::PathPrefix)) return nullptr;  // a picture that has gone
    const auto bytes = resources_.Load(path);
    if (!bytes) return nullptr;
    // The stream only points into bytes, which must live until the decoding below is done.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    SurfacePtr decoded(stream ? IMG_Load_RW(stream, 1) : nullptr);
    // The generated pictures decode as ARGB already and need no copy.
    if (!decoded || decoded->format->format == SDL_PIXELFORMAT_ARGB8888) return decoded;
    // Puts alpha in the top byte, where CutToEllipse and FullyOpaque look for it.
    return SurfacePtr(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

// Needs a non-null surface. On failure the entry comes back with no texture, which callers test
// for.
TextureCache::Entry TextureCache::Upload(SurfacePtr surface) const {
    Entry entry;
    entry.owner.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!entry.owner) {
        Log::Warning("renderer: cannot make a texture: ", SDL_GetError());
        return entry;
    }
    SDL_SetTextureBlendMode(entry.owner.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.owner.get(), SDL_ScaleModeLinear);
    entry.sprite = {entry.owner.get(), surface->w, surface->h, FullyOpaque(surface.get())};
    // Moved only after the size and opacity have been read from it. Otherwise the surface is freed
    // on return, since the texture has its own copy.
    if (software_) entry.pixels = std::move(surface);
    return entry;
}

TextureCache::Entry TextureCache::Load(const std::string& path, bool round) {
    if (!Available(path)) {
        // insert reports true only for a new path, so a path warns once until Forget clears it.
        if (warned_.insert(path).second) Log::Warning("renderer: no picture at resource \"", path, "\"");
        return {};
    }
    SurfacePtr pixels = Pixels(path);
    if (!pixels) {
        if (warned_.insert(path).second) Log::Warning("renderer: resource \"", path, "\" is not a picture: ", IMG_GetError());
        return {};
    }
    if (round) CutToEllipse(pixels.get());
    return Upload(std::move(pixels));
}

TextureCache::Entry* TextureCache::Find(const std::string& path, bool round) {
    const auto key = std::make_pair(path, round);
    Entry* entry = cache_.Find(key);
    // A picture that was missing is looked for again once the resources have it (a download).
    if (!entry || (!entry->sprite.texture && Available(path))) {
        Entry loaded = Load(path, round);
        // Eight bytes per pixel when the pixels are kept beside the texture: 512 x 512 counts as
        // 2,097,152 bytes, or 1,048,576 without them. A failed load counts 0.
        const size_t bytes = static_cast<size_t>(loaded.sprite.width) * static_cast<size_t>(loaded.sprite.height) *
                             (loaded.pixels ? 8 : 4);
        entry = &cache_.Insert(key, std::move(loaded), bytes);
    }
    return entry->sprite.texture ? entry : nullptr;
}

const SpriteTexture* TextureCache::Get(const std::string& path, bool round) {
    Entry* entry = Find(path, round);
    return entry ? &entry->sprite : nullptr;
}

const SpriteTexture* TextureCache::Get(const std::string& path, bool round, int width, int height) {
    Entry* base = Find(path, round);
    if (!base) return nullptr;
    // The unscaled texture serves when there are no kept pixels, the size already fits, or the
    // area is small: 60 x 60 is 3,600, below 4,096. The side limits are tested before the product,
    // which keeps large sides from overflowing int.
    if (!base->pixels || width > MaxScaledSide || height > MaxScaledSide || width * height < MinScaledArea ||
        (width == base->sprite.width && height == base->sprite.height)) {
        return &base->sprite;
    }
    const auto key = std::make_tuple(path, round, width, height);
    if (Entry* scaled = scaled_.Find(key)) return &scaled->sprite;
    Entry entry = Stretch(*base, width, height);
    // A failed stretch is not cached, so the next call tries again; meanwhile the original is
    // drawn at its own resolution.
    if (!entry.sprite.texture) return &base->sprite;
    return &scaled_.Insert(key, std::move(entry), static_cast<size_t>(width) * static_cast<size_t>(height) * 4).sprite;
}

// Scales straight into the texture's own pixels: copies of the screen's size are costly to
// allocate and fill, and a launch draws several.
TextureCache::Entry TextureCache::Stretch(const Entry& base, int width, int height) const {
    Entry entry;
    entry.owner.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height));
    void* pixels = nullptr;
    int pitch = 0;
    if (!entry.owner || SDL_LockTexture(entry.owner.get(), nullptr, &pixels, &pitch) != 0) return {};
    // This surface only wraps the locked pixels; freeing it leaves the texture's memory alone.
    SurfacePtr target(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, SDL_PIXELFORMAT_ARGB8888));
    const bool stretched = target && SDL_SoftStretchLinear(base.pixels.get(), nullptr, target.get(), nullptr) == 0;
    // Unlocked before the result is checked, because the written pixels reach the texture only on
    // unlocking.
    SDL_UnlockTexture(entry.owner.get());
    if (!stretched) return {};
    SDL_SetTextureBlendMode(entry.owner.get(), SDL_BLENDMODE_BLEND);
    // A smooth stretch of opaque pixels is opaque.
    entry.sprite = {entry.owner.get(), width, height, base.sprite.opaque};
    return entry;
}

// Made on first use, and tried again on later calls if that failed; until it succeeds the sprite's
// texture is null. White lets a tint give the disc its colour.
const SpriteTexture& TextureCache::Disc() {
    if (!disc_.owner) {
        SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, DiscSize, DiscSize, 32, SDL_PIXELFORMAT_ARGB8888));
        if (surface) {
            SDL_FillRect(surface.get(), nullptr, 0xFFFFFFFFu);
            CutToEllipse(surface.get());
            disc_ = Upload(std::move(surface));
        }
    }
    return disc_.sprite;
}

void TextureCache::Forget(const std::string& path) {
    cache_.Erase({path, false});
    cache_.Erase({path, true});
    // The scaled copies come in unknown sizes, so they are matched by path alone, covering round
    // and plain ones.
    scaled_.EraseIf([&path](const auto& key) { return std::get<0>(key) == path; });
    warned_.erase(path);
}
