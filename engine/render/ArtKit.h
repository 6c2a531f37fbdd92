#pragma once
// What the picture painters share: DejaVu Sans at the sizes they ask for, and the resources the
// pictures are registered in. A picture is painted when it is first loaded, so every painter
// keeps the kit alive: make it with std::make_shared.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Vector3.h"
#include "engine/render/SdlHandles.h"

typedef struct _TTF_Font TTF_Font;
class Canvas;
class MemoryResources;

class ArtKit : public std::enable_shared_from_this<ArtKit> {
public:
    using Painter = std::function<void(ArtKit& kit, Canvas& canvas)>;

    explicit ArtKit(MemoryResources& resources);
    ~ArtKit();
    ArtKit(const ArtKit&) = delete;
    ArtKit& operator=(const ArtKit&) = delete;

    // Paints `text` in DejaVu Sans centred on (cx, cy); nothing without the typeface. The drawn
    // glyphs are kept, since labels repeat from picture to picture.
    void Text(Canvas& canvas, int pixelSize, bool bold, const std::string& text, Color color, float cx, float cy,
              bool upsideDown = false);
    // Registers the picture at `path`: `paint` paints it on a transparent canvas of that size
    // when it is first loaded.
    void Add(const std::string& path, int width, int height, Painter paint);
    int Added() const { return added_; }

private:
    TTF_Font* Font(int pixelSize, bool bold);
    void LoadFonts();

    // Only used while pictures are registered: the painters keep the kit, not the resources.
    MemoryResources& resources_;
    std::string regularFile_;
    std::string boldFile_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<int, bool, std::string>, SurfacePtr> glyphs_;
    int added_ = 0;
    bool fontsLoaded_ = false;
    bool ttfStarted_ = false;
};
