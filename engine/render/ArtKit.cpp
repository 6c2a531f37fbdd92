#include "engine/render/ArtKit.h"

#include <SDL2/SDL_ttf.h>

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Canvas.h"
#include "engine/render/FontFiles.h"

namespace {
std::string ReadFile(const std::string& path) {
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
}  // namespace

ArtKit::ArtKit(MemoryResources& resources) : resources_(resources) {
    ttfStarted_ = TTF_Init() == 0;
    regularFile_ = ReadFile(FontFiles::Find(false));
    boldFile_ = ReadFile(FontFiles::Find(true));
    if (!ttfStarted_ || regularFile_.empty()) {
        Log::Warning("art: DejaVu Sans is not available (fonts-dejavu-core); pictures are made without labels");
    }
}

ArtKit::~ArtKit() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* ArtKit::Font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const std::string& file = bold && !boldFile_.empty() ? boldFile_ : regularFile_;
    if (!ttfStarted_ || file.empty()) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (font && bold && boldFile_.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    fonts_.emplace(key, font);
    return font;
}

void ArtKit::Add(const std::string& path, const Canvas& canvas) {
    std::string bytes = canvas.EncodeBmp();
    if (bytes.empty()) {
        Log::Warning("art: cannot make the picture ", path, ": ", SDL_GetError());
        return;
    }
    resources_.Add(path, std::move(bytes));
    ++added_;
}
