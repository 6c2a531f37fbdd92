/*
 * Supplies painters with text and turns their work into registered BMP resources. Text looks for a
 * cropped glyph picture in the cache, and on a miss asks Font for the typeface, which reads the
 * font files on first need. Add stores a function that makes a canvas, runs the painter and
 * encodes the result when the resource is asked for. Failures to get a font or draw a text are
 * cached as null, so the labels are left out without repeated attempts.
 */
#include "engine/render/ArtKit.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Canvas.h"
#include "engine/render/FontFiles.h"

namespace {
// The part of the drawn text that has ink, so that a label is centred on what shows (a suit sign
// sits high in its line).
SurfacePtr CropToInk(const SDL_Surface& text) {
    // The bounds start inside out, so the first inked pixel sets all four; with no ink `right`
    // stays -1 and the result is null.
    int left = text.w;
    int top = text.h;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < text.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text.pixels) + y * text.pitch);
        for (int x = 0; x < text.w; ++x) {
            // The top byte is alpha only in ARGB8888, so the caller must convert the surface
            // first.
            if ((row[x] >> 24) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < left) return nullptr;
    SurfacePtr cropped(SDL_CreateRGBSurfaceWithFormat(0, right - left + 1, bottom - top + 1, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!cropped) return nullptr;
    for (int y = top; y <= bottom; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(text.pixels) + y * text.pitch) + left;
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(cropped->pixels) + (y - top) * cropped->pitch);
        std::copy(from, from + (right - left + 1), to);
    }
    return cropped;
}
}  // namespace

ArtKit::ArtKit(MemoryResources& resources) : resources_(resources) {}

void ArtKit::LoadFonts() {
    // Set before anything can fail, so a missing typeface is looked for and logged once.
    fontsLoaded_ = true;
    ttfStarted_ = TTF_Init() == 0;
    regularFile_ = FontFiles::Read(false);
    boldFile_ = FontFiles::Read(true);
    if (!ttfStarted_ || regularFile_.empty()) {
        Log::Warning("art: DejaVu Sans is not available (fonts-dejavu-core); pictures are made without labels");
    }
}

ArtKit::~ArtKit() {
    glyphs_.clear();
    // Fonts have to be closed before TTF_Quit, and while the file strings they read from still
    // exist; members are destroyed after this body.
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* ArtKit::Font(int pixelSize, bool bold) {
    if (!fontsLoaded_) LoadFonts();
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const std::string& file = bold && !boldFile_.empty() ? boldFile_ : regularFile_;
    if (!ttfStarted_ || file.empty()) return nullptr;
    // The stream reads straight from the string without copying it, so regularFile_ and boldFile_
    // must not change while a font is open.
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    // The 1 makes SDL_ttf close the stream itself, also when opening fails.
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    // Without a bold file the regular one is in use, and SDL_ttf thickens it.
    if (font && bold && boldFile_.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_.emplace(key, font);
    return font;
}

void ArtKit::Text(Canvas& canvas, int pixelSize, bool bold, const std::string& text, Color color, float cx, float cy,
                  bool upsideDown) {
    // Colour is not part of the key: glyphs are drawn white, and Stamp applies the colour, so one
    // picture serves every colour.
    const auto key = std::make_tuple(pixelSize, bold, text);
    auto found = glyphs_.find(key);
    if (found == glyphs_.end()) {
        TTF_Font* font = Font(pixelSize, bold);
        SurfacePtr drawn(font && !text.empty() ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})
                                               : nullptr);
        SurfacePtr pixels(drawn ? SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
        found = glyphs_.emplace(key, pixels ? CropToInk(*pixels) : nullptr).first;
    }
    if (found->second) canvas.Stamp(*found->second, color, cx, cy, upsideDown);
}

// Nothing is painted during this call. `paint` may run much later, so it must not hold references
// to the registering function's locals.
void ArtKit::Add(const std::string& path, int width, int height, Painter paint) {
    resources_.AddMade(path, [kit = shared_from_this(), path, width, height,
                              paint = std::move(paint)]() -> std::optional<std::string> {
        Canvas canvas(width, height);
        std::string bytes;
        if (canvas.Valid()) {
            paint(*kit, canvas);
            bytes = canvas.EncodeBmp();
        }
        // Reached with no bytes both when the canvas could not be created and when encoding gave
        // nothing.
        if (bytes.empty()) {
            Log::Warning("art: cannot make the picture ", path, ": ", SDL_GetError());
            return std::nullopt;
        }
        return bytes;
    });
    // Counts registrations, whether or not the picture can later be made.
    ++added_;
}
