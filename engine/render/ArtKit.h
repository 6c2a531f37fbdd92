#pragma once
// What the picture painters share: DejaVu Sans at the sizes they ask for, and the resources the
// finished pictures are registered in.
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "engine/Vector3.h"
#include "engine/render/SdlHandles.h"

typedef struct _TTF_Font TTF_Font;
class Canvas;
class MemoryResources;

class ArtKit {
public:
    explicit ArtKit(MemoryResources& resources);
    ~ArtKit();
    ArtKit(const ArtKit&) = delete;
    ArtKit& operator=(const ArtKit&) = delete;

    // Paints `text` in DejaVu Sans centred on (cx, cy); nothing without the typeface. The drawn
    // glyphs are kept, since labels repeat from picture to picture.
    void Text(Canvas& canvas, int pixelSize, bool bold, const std::string& text, Color color, float cx, float cy,
              bool upsideDown = false);
    void Add(const std::string& path, const Canvas& canvas);
    int Added() const { return added_; }

private:
    TTF_Font* Font(int pixelSize, bool bold);

    MemoryResources& resources_;
    std::string regularFile_;
    std::string boldFile_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<std::tuple<int, bool, std::string>, SurfacePtr> glyphs_;
    int added_ = 0;
    bool ttfStarted_ = false;
};
