#pragma once
// Draws what the screen shows (see DrawOrder) into an SDL renderer: the 1280 x 720 canvas fitted
// to the output with bars (Letterbox), images (sprite or plain colour, tinted, round, radially
// filled, turned and foreshortened), texts, input fields, drop-downs and outlines. Everything it
// draws comes from the components' data; it knows no screen.
#include <string>

#include "engine/Vector3.h"
#include "engine/render/DrawOrder.h"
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

private:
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
    void DrawTextTexture(const TextTexture& text, const ObjectRect& rect, Color color);
    // Limits drawing to `clip` (layout) within the canvas; false when nothing would show.
    bool ApplyClip(const ClipRect& clip);

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
    Letterbox view_;
    SDL_Rect canvas_{};
    ClipRect appliedClip_;
};
