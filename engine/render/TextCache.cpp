/*
 * Renders strings with SDL2_ttf into white textures and keeps them in a bounded cache. Get looks
 * in the cache first; on a miss it takes a font from Font, renders a surface and uploads it.
 * LineWidth, LineHeight and HasGlyph ask the font directly and make no texture. The font files are
 * read once in the constructor, and the opened fonts go on reading from those two strings, which
 * must therefore stay unchanged while a font is open.
 */
#include "engine/render/TextCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/render/FontFiles.h"

namespace {
constexpr size_t MaxTexts = 2048;
// 64 MiB, counted at four bytes per pixel: a 200 x 30 text takes 24,000.
constexpr size_t MaxTextBytes = size_t{64} << 20;
constexpr size_t MaxFonts = 48;
constexpr int MaxPixelSize = 512;
// Longer texts are cut: a texture has a size limit, and no screen shows that much at once.
constexpr size_t MaxTextBytesPerLabel = 4096;

int WrappedAlign(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::Left: return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlignment::Right: return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlignment::Center: break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer), cache_(MaxTexts, MaxTextBytes) {
    if (TTF_Init() != 0) Log::Warning("renderer: SDL2_ttf does not start: ", TTF_GetError());
    regularFile_ = FontFiles::Read(false);
    boldFile_ = FontFiles::Read(true);
    if (regularFile_.empty()) Log::Warning("renderer: DejaVu Sans is not installed (fonts-dejavu-core); texts are not drawn");
}

TextCache::~TextCache() {
    // Fonts are closed while SDL2_ttf is still running and the file strings they read from still
    // exist; TTF_Quit comes last.
    cache_.Clear();
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    // Clamped before the key is made, so sizes 600 and 700 share the font opened at 512.
    pixelSize = std::clamp(pixelSize, 1, MaxPixelSize);
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const bool haveBoldFile = bold && !boldFile_.empty();
    const std::string& file = haveBoldFile ? boldFile_ : regularFile_;
    if (file.empty()) return nullptr;
    if (fonts_.size() >= MaxFonts) {
        // A full table is emptied at once, which ends pointers handed out earlier: use a font
        // before asking for another. Finished textures do not depend on the fonts.
        for (auto& [unused, font] : fonts_) TTF_CloseFont(font);
        fonts_.clear();
    }
    // The stream reads the string in place without copying it; the 1 passed below makes SDL2_ttf
    // close the stream together with the font.
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (!font) {
        if (!warned_) Log::Warning("renderer: cannot open the font: ", TTF_GetError());
        warned_ = true;
        return nullptr;
    }
    // With no bold file, the regular face is thickened by SDL2_ttf instead.
    if (bold && !haveBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_.emplace(key, font);
    return font;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth,
                                  TextAlignment alignment) {
    if (text.empty()) return nullptr;
    // A negative width would turn into a huge one in the cast to Uint32.
    wrapWidth = std::max(0, wrapWidth);
    Key key{text.size() > MaxTextBytesPerLabel ? text.substr(0, MaxTextBytesPerLabel) : text, pixelSize, bold,
            wrapWidth, static_cast<int>(alignment)};
    // An entry without a texture records an earlier failed render; it gives nullptr again without
    // another try.
    if (Entry* entry = cache_.Find(key)) return entry->text.texture ? &entry->text : nullptr;
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return nullptr;
    const std::string& shown = std::get<0>(key);
    // Alignment is a setting of the font, which texts of other alignments share, so it is set
    // before each render.
    TTF_SetFontWrappedAlign(font, WrappedAlign(alignment));
    const SDL_Color white{255, 255, 255, 255};
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(font, shown.c_str(), white, static_cast<Uint32>(wrapWidth)));
    Entry entry;
    if (surface) entry.owner.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (entry.owner) {
        SDL_SetTextureBlendMode(entry.owner.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.owner.get(), SDL_ScaleModeLinear);
        entry.text = {entry.owner.get(), surface->w, surface->h};
    } else if (!warned_) {
        Log::Warning("renderer: cannot draw a text: ", surface ? SDL_GetError() : TTF_GetError());
        warned_ = true;
    }
    // A failed render has size 0 x 0 and so is kept at a cost of 0 bytes.
    const size_t bytes = static_cast<size_t>(entry.text.width) * static_cast<size_t>(entry.text.height) * 4;
    Entry& kept = cache_.Insert(key, std::move(entry), bytes);
    return kept.text.texture ? &kept.text : nullptr;
}

int TextCache::LineWidth(const std::string& text, int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    int width = 0;
    if (font && !text.empty()) TTF_SizeUTF8(font, text.c_str(), &width, nullptr);
    return width;
}

int TextCache::LineHeight(int pixelSize, bool bold) {
    TTF_Font* font = Font(pixelSize, bold);
    return font ? TTF_FontHeight(font) : 0;
}

bool TextCache::HasGlyph(char32_t character, bool bold) {
    // Any size would do here: which characters exist depends on the font file.
    TTF_Font* font = Font(24, bold);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(character));
}
