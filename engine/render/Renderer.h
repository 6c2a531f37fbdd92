#pragma once
// Draws what the screen shows (see DrawOrder) into an SDL renderer: the 1280 x 720 canvas fitted
// to the output with bars (Letterbox), images (sprite or plain colour, tinted, round, radially
// filled, turned and foreshortened), texts, input fields, drop-downs and outlines. Everything it
// draws comes from the components' data; it knows no screen.
//
// In software, the objects at the start of the drawing order that have not changed since the
// last frame (ScreenSignature: the room, the felt, the seats that are not moving) are drawn once
// into a layer of their own, and later frames start from a copy of it instead of drawing them
// again, until one of them changes.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/Vector3.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/Letterbox.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextureCache.h"

class Dropdown;
class DropdownList;
class GameObject;
class Image;
class InputField;
class Outline;
class Resources;
class SceneManager;
class Text;

class Renderer {
public:
    // Draws with `renderer`, which must outlive this object.
    Renderer(SDL_Renderer* renderer, const Resources& resources);
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the output and draws the shown objects, then the open drop-down list if any.
    void Draw(SceneManager& scenes, const DropdownList* openList = nullptr);

    // The fit of the canvas into the output at the last Draw.
    const Letterbox& View() const { return view_; }
    TextureCache& Textures() { return textures_; }
    TextCache& Texts() { return texts_; }
    // How many objects the last Draw took from the layer of unchanged ones (0: none).
    size_t LayeredObjects() const { return layerCount_; }

    // Fewer unchanged objects than this are drawn as they are: a layer costs a copy of the whole
    // output per frame.
    static constexpr size_t MinLayerObjects = 2;
    // The layer is made again to take in more objects once this many more have stood still.
    static constexpr size_t LayerRegrowObjects = 16;

private:
    struct Shown {
        GameObject* object;
        ObjectRect rect;
        ClipRect clip;
        size_t signatureEnd;  // where its part of signature_ ends
    };

    // Clears the output to the bars' black and limits drawing to the canvas.
    void Clear();
    void DrawShown(size_t from, size_t to);
    // The objects at the start of shown_ whose signature equals the last frame's.
    size_t UnchangedObjects() const;
    // Starts the frame from the layer of unchanged objects, making it first when needed; the
    // number of objects it holds, or 0 when the frame is drawn from a cleared output.
    size_t StartFromLayer(int width, int height);
    void DrawObject(GameObject& object, const ObjectRect& rect, const ClipRect& clip);
    void DrawImage(const Image& image, const ObjectRect& rect);
    void DrawText(const Text& text, const ObjectRect& rect, float boxWidth);
    void DrawLine(const std::string& line, int fontSize, bool bold, Color color, TextAlignment alignment,
                  const ObjectRect& rect, float boxWidth, float padding, bool caret);
    void DrawInputField(const InputField& field, const ObjectRect& rect, float boxWidth, const ClipRect& clip);
    void DrawDropdown(const Dropdown& dropdown, const ObjectRect& rect, float boxWidth);
    void DrawOutline(const Outline& outline, const ObjectRect& rect);
    void DrawList(const DropdownList& list);

    // A textured (or, with no texture, plain) rectangle tinted by `color`; `source` is the part of
    // the texture to draw (all of it by default).
    void DrawQuad(const SpriteTexture* sprite, const ObjectRect& rect, Color color, const SDL_Rect* source = nullptr);
    // Whole quarters are drawn as quads, which cost far less than triangles in software; only the
    // quarter the sweep ends in is drawn as a fan of triangles.
    void DrawRadial(const SpriteTexture* sprite, const ObjectRect& rect, Color color, float amount, bool clockwise);
    void DrawQuarter(const SpriteTexture* sprite, const ObjectRect& rect, Color color, int quarter, bool clockwise);
    void DrawFan(const SpriteTexture* sprite, const ObjectRect& rect, Color color, float from, float to, bool clockwise);
    // In software, the quarter where the sweep ends as one quad of a scratch texture holding the
    // swept pixels of the sprite's quarter (a triangle costs ten times more there); false when
    // the sprite's pixels cannot be read, and the fan is drawn instead.
    bool DrawSweptQuarter(const SpriteTexture* sprite, const ObjectRect& rect, Color color, int quarter, float to,
                          bool clockwise);
    void DrawTextTexture(const TextTexture& text, const ObjectRect& rect, Color color);
    // Limits drawing to `clip` (layout) within the canvas; false when nothing would show.
    bool ApplyClip(const ClipRect& clip);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
    Letterbox view_;
    SDL_Rect canvas_{};
    ClipRect appliedClip_;
    std::vector<Shown> shown_;
    std::string signature_;      // this frame's shown objects, in drawing order
    std::string lastSignature_;  // the last frame's
    TexturePtr sweep_;  // DrawSweptQuarter's scratch
    int sweepWidth_ = 0;
    int sweepHeight_ = 0;
    TexturePtr layer_;
    int layerWidth_ = 0;
    int layerHeight_ = 0;
    size_t layerCount_ = 0;
    std::string layerSignature_;  // of the objects in the layer
};
