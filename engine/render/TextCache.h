#pragma once
// Text drawn with SDL2_ttf into white textures, tinted when drawn; kept by (text, pixel size,
// weight, wrap width, alignment), least recently used first out, within a bound. Fonts are opened
// once per pixel size from one copy of the font file in memory.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/render/LruCache.h"
#include "engine/render/SdlHandles.h"
#include "engine/ui/Text.h"

typedef struct _TTF_Font TTF_Font;

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

class TextCache {
public:
    // The textures belong to `renderer` and must go before it: destroy the cache first.
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at `pixelSize`, broken into lines no wider than `wrapWidth` pixels (0: only at line
    // breaks), lines aligned as asked. nullptr for empty text, or when the font is missing.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, TextAlignment alignment);
    // The width of one line of text at `pixelSize`, in pixels.
    int LineWidth(const std::string& text, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);
    // Whether the typeface draws this character (rather than a placeholder box).
    bool HasGlyph(char32_t character, bool bold);

    size_t Count() const { return cache_.Size(); }

private:
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        TexturePtr owner;
        TextTexture text;
    };

    TTF_Font* Font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    std::string regularFile_;
    std::string boldFile_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    LruCache<Key, Entry> cache_;
    bool warned_ = false;
};
