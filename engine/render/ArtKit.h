#pragma once
// What the picture painters share: DejaVu Sans at the sizes they ask for, and the resources the
// finished pictures are registered in.
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
class Canvas;
class MemoryResources;

class ArtKit {
public:
    explicit ArtKit(MemoryResources& resources);
    ~ArtKit();
    ArtKit(const ArtKit&) = delete;
    ArtKit& operator=(const ArtKit&) = delete;

    // nullptr without the typeface: the pictures then lack their labels.
    TTF_Font* Font(int pixelSize, bool bold);
    void Add(const std::string& path, const Canvas& canvas);
    int Added() const { return added_; }

private:
    MemoryResources& resources_;
    std::string regularFile_;
    std::string boldFile_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    int added_ = 0;
    bool ttfStarted_ = false;
};
