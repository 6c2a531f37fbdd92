/*
 * Finds a text's height by rendering it with SDL2_ttf into a surface that is thrown away after its
 * height is read. The fonts come from one Fonts object, made when the first non-empty text is
 * measured and separate from the renderer's cache. It starts SDL2_ttf and reads the font files on
 * its first Get.
 */
#include "engine/render/TextMeasure.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/render/FontFiles.h"
#include "engine/render/SdlHandles.h"
#include "engine/ui/Text.h"

namespace {
// Fonts of the sizes measured so far; they stay open until the program ends.
class Fonts {
public:
    Fonts() = default;
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    ~Fonts() {
        // Closing comes before TTF_Quit, and the strings the fonts read from outlive this body.
        // Null entries are failed opens.
        for (auto& [key, font] : fonts_) {
            if (font) TTF_CloseFont(font);
        }
        if (initialised_) TTF_Quit();
    }

    TTF_Font* Get(int pixelSize, bool bold) {
        const auto key = std::make_pair(pixelSize, bold);
        if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
        if (!started_) {
            // Set before the attempt, so a failed start or missing file is not tried again on each
            // call.
            started_ = true;
            initialised_ = TTF_Init() == 0;
            if (!initialised_) Log::Warning("text measure: SDL2_ttf does not start: ", TTF_GetError());
            regular_ = FontFiles::Read(false);
            bold_ = FontFiles::Read(true);
        }
        const std::string& file = bold && !bold_.empty() ? bold_ : regular_;
        if (file.empty() || !initialised_) return nullptr;
        SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
        TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
        if (font && bold && bold_.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        // A failed open is stored as null too, so that size is not opened again.
        fonts_.emplace(key, font);
        return font;
    }

private:
    bool started_ = false;
    bool initialised_ = false;
    std::string regular_;
    std::string bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
};
}  // namespace

float TextMeasure::Height(const Text& text, float width) {
    if (text.text.empty()) return 0.f;
    static Fonts fonts;
    TTF_Font* font = fonts.Get(std::max(1, text.fontSize), text.bold);
    if (!font) return 0.f;
    const SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(font, text.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                            static_cast<Uint32>(std::max(0.f, width))));
    return surface ? static_cast<float>(surface->h) : 0.f;
}
