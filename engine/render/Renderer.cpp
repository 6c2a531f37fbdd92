/*
 * Draws a frame: it lists the shown objects in draw order, writes a signature of their looks
 * beside them, and paints them into the letterboxed canvas, with an open dropdown list on top.
 * With the software renderer the unchanged first objects are kept in a layer texture, so a frame
 * copies that and paints just the rest. Each object's components go to their own draw method, and
 * nearly all of these end in DrawQuad, which turns layout units into output pixels. The view, the
 * canvas and the clip last applied are shared state that Draw sets up before anything is painted.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/DropdownList.h"
#include "engine/render/RadialFill.h"
#include "engine/render/ScreenSignature.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

namespace {
constexpr float FieldPadding = 10.f;  // layout pixels between a field's edge and its text
constexpr float CaretWidth = 2.f;
const Color ListRowColor{0.97f, 0.97f, 0.97f, 1.f};
const Color ListChosenColor{0.80f, 0.88f, 1.f, 1.f};
const Color ListEdgeColor{0.45f, 0.45f, 0.45f, 1.f};

// A pixel coordinate or size as an int; values beyond any output are held in range, which a
// float-to-int conversion needs.
int WholePixels(float value) { return static_cast<int>(std::clamp(value, -1.0e6f, 1.0e6f)); }

// Clamps first, since a channel outside 0 to 1 would wrap around in eight bits. It rounds to
// nearest: 0.5 gives 127.5 and so 128.
Uint8 Byte(float channel) { return static_cast<Uint8>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f)); }

SDL_Color Bytes(Color color) { return {Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)}; }

// Both flags can be set at once; the cast is needed because combining the enum's values yields an
// int.
SDL_RendererFlip FlipOf(const ObjectRect& rect) {
    return static_cast<SDL_RendererFlip>((rect.mirrorX ? SDL_FLIP_HORIZONTAL : 0) |
                                         (rect.mirrorY ? SDL_FLIP_VERTICAL : 0));
}
}  // namespace

// The textures made here belong to the given SDL renderer, so this object has to be destroyed
// before that renderer is.
Renderer::Renderer(SDL_Renderer* renderer, const Resources& resources)
    : renderer_(renderer), textures_(renderer, resources), texts_(renderer) {}

// The view and canvas are worked out afresh on each call, so a resized window needs no notice.
// They must be set before Clear and ApplyClip, which use them.
void Renderer::Draw(SceneManager& scenes, const DropdownList* openList) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    view_ = Letterbox::Fit(static_cast<float>(width), static_cast<float>(height));
    canvas_ = {static_cast<int>(std::lround(view_.offsetX)), static_cast<int>(std::lround(view_.offsetY)),
               static_cast<int>(std::lround(Letterbox::LayoutWidth * view_.scale)),
               static_cast<int>(std::lround(Letterbox::LayoutHeight * view_.scale))};
    // Rebuilt for each frame: the entries hold plain object pointers that are meant for this call
    // alone.
    shown_.clear();
    signature_.clear();
    DrawOrder::ForEach(scenes, [this](GameObject& object, const ObjectRect& rect, const ClipRect& clip) {
        ScreenSignature::AppendObject(object, rect, clip, signature_);
        // The signature's length after this object marks where its part ends; UnchangedObjects and
        // StartFromLayer use it to turn a matching length of text into a number of objects.
        shown_.push_back({&object, rect, clip, signature_.size()});
    });
    // The result is the index of the first object still to be painted. Zero means no layer was
    // copied, so the output must be cleared first; otherwise the layer has already covered it.
    const size_t first = textures_.Software() ? StartFromLayer(width, height) : 0;
    if (first == 0) Clear();
    DrawShown(first, shown_.size());
    // The list is not in the signature or the layer, so it can open and close without spoiling
    // either. It is painted last and without a clip, so a scroll view around the dropdown does not
    // cut it off.
    if (openList && openList->Current()) {
        ApplyClip(ClipRect{});
        DrawList(*openList);
    }
    // The swap keeps this frame's signature for the next comparison and reuses the other string's
    // memory; Draw empties that one before filling it.
    lastSignature_.swap(signature_);
}

// The clip is lifted first so that the bars around the canvas turn black as well, then set to the
// canvas. appliedClip_ has to be reset along with it, or ApplyClip would compare with a clip that
// is no longer in force.
void Renderer::Clear() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &canvas_);
    appliedClip_ = ClipRect{};
}

// Paints the half-open range from `from` up to but not including `to`, in list order, so later
// objects cover earlier ones.
void Renderer::DrawShown(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        const Shown& item = shown_[i];
        if (ApplyClip(item.clip)) DrawObject(*item.object, item.rect, item.clip);
    }
}

// Counts the leading objects that look the same as in the last frame. With parts ending at 40, 90
// and 130 and the signatures equal for the first 100 characters, the count is 2: the third
// object's part reaches past the match.
size_t Renderer::UnchangedObjects() const {
    // The range is cut to the shorter signature because this form of std::mismatch does not check
    // the end of the second one.
    const size_t common = static_cast<size_t>(
        std::mismatch(signature_.begin(), signature_.begin() + static_cast<std::ptrdiff_t>(std::min(signature_.size(), lastSignature_.size())),
                      lastSignature_.begin())
            .first -
        signature_.begin());
    size_t count = 0;
    while (count < shown_.size() && shown_[count].signatureEnd <= common) ++count;
    return count;
}

// Copies the kept layer to the output and returns how many objects it holds, or returns 0 with
// nothing copied. The layer is repainted when it no longer fits this frame, or when enough further
// objects have held still to make a larger one worthwhile.
size_t Renderer::StartFromLayer(int width, int height) {
    const bool sameOutput = layer_ && layerWidth_ == width && layerHeight_ == height;
    // The layer fits if this frame's signature begins with the layer's and the same number of
    // objects ends at exactly that length. The output size is tested apart, since the layer is a
    // picture in output pixels.
    const bool valid = sameOutput && layerCount_ > 0 && layerCount_ <= shown_.size() &&
                       shown_[layerCount_ - 1].signatureEnd == layerSignature_.size() &&
                       signature_.compare(0, layerSignature_.size(), layerSignature_) == 0;
    const size_t unchanged = UnchangedObjects();
    if (!valid || unchanged >= layerCount_ + LayerRegrowObjects) {
        // Too few objects held still for a new layer. One that still fits stays in use; one that
        // does not is forgotten by setting its count to 0, while its texture is kept for later.
        if (unchanged < MinLayerObjects) {
            if (!valid) layerCount_ = 0;
            if (layerCount_ == 0) return 0;
        } else {
            if (!sameOutput) {
                layer_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
                layerWidth_ = width;
                layerHeight_ = height;
            }
            // Without a usable target the layer is dropped and the whole frame is painted
            // directly; the next frame may try again.
            if (!layer_ || SDL_SetRenderTarget(renderer_, layer_.get()) != 0) {
                layer_.reset();
                layerCount_ = 0;
                return 0;
            }
            // Clear and DrawShown now paint into the layer, black bars included, so that it can
            // later replace the whole output.
            Clear();
            DrawShown(0, unchanged);
            // Drawing must go back to the output before the copy below, which reads the layer.
            SDL_SetRenderTarget(renderer_, nullptr);
            layerCount_ = unchanged;
            // Keeps the part of the signature that covers exactly the painted objects, to be
            // compared in later frames.
            layerSignature_.assign(signature_, 0, shown_[unchanged - 1].signatureEnd);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A plain copy without blending overwrites whatever the output held, so no Clear is needed on
    // this path. The clip is lifted for it so that the bars are copied too.
    SDL_SetTextureBlendMode(layer_.get(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, layer_.get(), nullptr, nullptr);
    SDL_RenderSetClipRect(renderer_, &canvas_);
    appliedClip_ = ClipRect{};
    return layerCount_;
}

// Objects in a row often share a clip, so an unchanged one costs no SDL call. Edges are compared
// only when clipping is on, as they mean nothing otherwise. An empty clip gives false, which tells
// the caller to draw nothing.
bool Renderer::ApplyClip(const ClipRect& clip) {
    if (clip.enabled == appliedClip_.enabled && (!clip.enabled || (clip.left == appliedClip_.left &&
                                                                   clip.top == appliedClip_.top &&
                                                                   clip.right == appliedClip_.right &&
                                                                   clip.bottom == appliedClip_.bottom))) {
        return !clip.enabled || (clip.right > clip.left && clip.bottom > clip.top);
    }
    appliedClip_ = clip;
    if (!clip.enabled) {
        // Even an object without a clip stays inside the canvas, so nothing spills onto the bars.
        SDL_RenderSetClipRect(renderer_, &canvas_);
        return true;
    }
    const Point topLeft = view_.ToOutput({clip.left, clip.top});
    const Point bottomRight = view_.ToOutput({clip.right, clip.bottom});
    // Rounds outwards so that partly covered pixels are kept: edges at 10.4 and 20.2 give 10 and
    // 21, a width of 11.
    const int left = WholePixels(std::floor(topLeft.x));
    const int top = WholePixels(std::floor(topLeft.y));
    const SDL_Rect wanted{left, top, WholePixels(std::ceil(bottomRight.x)) - left,
                          WholePixels(std::ceil(bottomRight.y)) - top};
    SDL_Rect shown;
    if (!SDL_IntersectRect(&wanted, &canvas_, &shown)) return false;
    SDL_RenderSetClipRect(renderer_, &shown);
    return true;
}

// Paints the enabled components in the order the object holds them. The object's own width is
// passed beside the rectangle because text is laid out in the unscaled box and scaled afterwards.
void Renderer::DrawObject(GameObject& object, const ObjectRect& rect, const ClipRect& clip) {
    const float boxWidth = object.Width();
    for (const auto& component : object.Components()) {
        if (!component->Enabled()) continue;
        Component* raw = component.get();
        if (auto* image = dynamic_cast<Image*>(raw)) {
            if (!rect.IsEmpty()) DrawImage(*image, rect);
        } else if (auto* text = dynamic_cast<Text*>(raw)) {
            // Text is not held back by an empty rectangle as the others are: it may stand in a box
            // without a size of its own, and DrawText makes its own tests.
            DrawText(*text, rect, boxWidth);
        } else if (auto* field = dynamic_cast<InputField*>(raw)) {
            if (!rect.IsEmpty()) DrawInputField(*field, rect, boxWidth, clip);
        } else if (auto* dropdown = dynamic_cast<Dropdown*>(raw)) {
            if (!rect.IsEmpty()) DrawDropdown(*dropdown, rect, boxWidth);
        }
    }
    // Outlines go last so that the object's own drawing does not cover them.
    if (auto* outline = object.GetComponent<Outline>(); outline && outline->Enabled() && !rect.IsEmpty()) {
        DrawOutline(*outline, rect);
    }
}

void Renderer::DrawImage(const Image& image, const ObjectRect& rect) {
    if (image.color.a <= 0.f) return;
    const bool radial = image.fillMethod == ImageFill::Radial360;
    // Written as a negated comparison so that a fill amount that is not a number is skipped as
    // well.
    if (radial && !(image.fillAmount > 0.f)) return;
    const bool showBack = rect.seenFromBehind && !image.backSprite.empty();
    const std::string& path = showBack ? image.backSprite : image.sprite;
    ObjectRect shown = rect;
    // The back is a picture of its own, drawn the right way round.
    if (showBack) shown.mirrorX = shown.mirrorY = false;
    const SpriteTexture* loaded = path.empty() ? nullptr : textures_.Get(path, image.round);
    const SpriteTexture* sprite = loaded;
    // A round image without a loaded picture is drawn as a tinted disc; a plain one is left
    // without a sprite and becomes a filled rectangle.
    if (!sprite && image.round && textures_.Disc().texture) sprite = &textures_.Disc();
    const float boxHeight = image.gameObject().Height();
    // Shrinks one side so that the picture keeps its proportions inside the box. A 200 by 100
    // sprite in a square box has aspect 2 against 1, so the height is halved. The height tests
    // prevent a division by zero.
    if (loaded && image.preserveAspect && boxHeight > 0.f && loaded->height > 0) {
        const float boxAspect = image.gameObject().Width() / boxHeight;
        const float spriteAspect = static_cast<float>(loaded->width) / static_cast<float>(loaded->height);
        if (spriteAspect > boxAspect) {
            shown.halfHeight *= boxAspect / spriteAspect;
        } else {
            shown.halfWidth *= spriteAspect / boxAspect;
        }
    }
    // Asks again for the picture at the size it will cover in output pixels. This has to follow
    // the aspect fit, which changes that size.
    if (loaded && textures_.Software()) {
        const int width = WholePixels(std::round(shown.halfWidth * 2.f * view_.scale));
        const int height = WholePixels(std::round(shown.halfHeight * 2.f * view_.scale));
        sprite = textures_.Get(path, image.round, width, height);
    }
    // A radial image filled to 1 or more is a whole rectangle, so it takes the cheaper path.
    if (radial && image.fillAmount < 1.f) {
        DrawRadial(sprite, shown, image.color, image.fillAmount, image.fillClockwise);
    } else {
        DrawQuad(sprite, shown, image.color);
    }
}

// Draws a sprite, or a plain colour when `sprite` is null, over a rectangle in layout units.
// `source` picks a part of the sprite in its own pixels; null takes all of it.
void Renderer::DrawQuad(const SpriteTexture* sprite, const ObjectRect& rect, Color color, const SDL_Rect* source) {
    const SDL_Color tint = Bytes(color);
    if (tint.a == 0) return;
    const Point centre = view_.ToOutput(rect.centre);
    const float halfWidth = rect.halfWidth * view_.scale;
    const float halfHeight = rect.halfHeight * view_.scale;
    SDL_FRect target{centre.x - halfWidth, centre.y - halfHeight, halfWidth * 2.f, halfHeight * 2.f};
    if (textures_.Software()) {
        // Whole pixels: the software renderer truncates, and a sprite of the drawn size then
        // copies without scaling.
        const float left = std::round(target.x);
        const float top = std::round(target.y);
        // Both edges are rounded, not the size, so neighbours that share an edge leave no gap. A
        // left edge of 10.4 and a width of 5.3 give 10 and 16, and a neighbour starting at 15.7
        // starts at 16 too.
        target = {left, top, std::round(target.x + target.w) - left, std::round(target.y + target.h) - top};
    }
    if (sprite) {
        // The tint and blend mode stay with the texture, which several images may share, so they
        // are set before each copy. Blending is left out when neither sprite nor tint lets
        // anything through.
        SDL_SetTextureColorMod(sprite->texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(sprite->texture, tint.a);
        SDL_SetTextureBlendMode(sprite->texture,
                                sprite->opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_RendererFlip flip = FlipOf(rect);
        if (!rect.IsTurned() && flip == SDL_FLIP_NONE) {
            SDL_RenderCopyF(renderer_, sprite->texture, source, &target);
        } else {
            // SDL turns clockwise for positive angles while the rectangle's angle counts the other
            // way, hence the minus. The null centre means turning about the middle of the target.
            SDL_RenderCopyExF(renderer_, sprite->texture, source, &target, -rect.angle, nullptr, flip);
        }
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, tint.r, tint.g, tint.b, tint.a);
    if (!rect.IsTurned()) {
        SDL_RenderFillRectF(renderer_, &target);
        return;
    }
    // SDL's rectangle fill cannot turn, so a turned rectangle is drawn as two triangles that share
    // the diagonal from corner 0 to corner 2.
    SDL_Vertex corners[4];
    const Point units[4] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    for (int i = 0; i < 4; ++i) {
        const Point at = view_.ToOutput(rect.At(units[i].x, units[i].y));
        corners[i] = {{at.x, at.y}, tint, {0.f, 0.f}};
    }
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, indices, 6);
}

void Renderer::DrawRadial(const SpriteTexture* sprite, const ObjectRect& rect, Color color, float amount,
                          bool clockwise) {
    const int quarters = std::clamp(static_cast<int>(amount * 4.f), 0, 3);
    for (int quarter = 0; quarter < quarters; ++quarter) DrawQuarter(sprite, rect, color, quarter, clockwise);
    if (!DrawSweptQuarter(sprite, rect, color, quarters, amount, clockwise)) {
        DrawFan(sprite, rect, color, quarters * 0.25f, amount, clockwise);
    }
}

// Copies one quarter of the sprite into a scratch texture, clearing the pixels the sweep has not
// reached, and draws that. It returns false before anything is drawn when the sprite's pixels
// cannot be used this way, and DrawRadial then draws a fan.
bool Renderer::DrawSweptQuarter(const SpriteTexture* sprite, const ObjectRect& rect, Color color, int quarter, float to,
                                bool clockwise) {
    if (!sprite || !textures_.Software() || sprite->width < 2 || sprite->height < 2) return false;
    Uint32 format = 0;
    int access = 0;
    // The software renderer's streaming textures lock onto their pixels as they are.
    if (SDL_QueryTexture(sprite->texture, &format, &access, nullptr, nullptr) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || format != SDL_PIXELFORMAT_ARGB8888) {
        return false;
    }
    const bool right = clockwise ? quarter <= 1 : quarter >= 2;
    const bool lower = quarter == 1 || quarter == 2;
    // With an odd size the right or lower half takes the extra pixel: a width of 5 splits into 2
    // and 3, so no column is lost. DrawQuarter splits in the same way, which keeps the quarters
    // aligned.
    const int halfWidth = sprite->width / 2;
    const int halfHeight = sprite->height / 2;
    const SDL_Rect part{right ? halfWidth : 0, lower ? halfHeight : 0, right ? sprite->width - halfWidth : halfWidth,
                        lower ? sprite->height - halfHeight : halfHeight};
    // The scratch texture grows to the largest quarter seen and is then reused; smaller quarters
    // take its top left corner.
    if (!sweep_ || sweepWidth_ < part.w || sweepHeight_ < part.h) {
        sweepWidth_ = std::max(sweepWidth_, part.w);
        sweepHeight_ = std::max(sweepHeight_, part.h);
        sweep_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, sweepWidth_,
                                       sweepHeight_));
        if (!sweep_) return false;
    }
    void* from = nullptr;
    int fromPitch = 0;
    if (SDL_LockTexture(sprite->texture, &part, &from, &fromPitch) != 0) return false;
    const SDL_Rect target{0, 0, part.w, part.h};
    void* into = nullptr;
    int intoPitch = 0;
    if (SDL_LockTexture(sweep_.get(), &target, &into, &intoPitch) != 0) {
        // The sprite was locked first and must be unlocked on this way out too, or it could not be
        // drawn afterwards.
        SDL_UnlockTexture(sprite->texture);
        return false;
    }
    // Every pixel of the quarter lies less than a quarter turn from the sweep's end, so it is swept
    // when the end lies clockwise of it: a cross product's sign (with x mirrored for a sweep the
    // other way), no angle per pixel.
    const float end = to * 6.28318530718f;
    // The direction of the sweep's end, measured from 12 o'clock with y pointing down: an amount
    // of 0.25 gives (1, 0), the right-hand side.
    const float endX = std::sin(end);
    const float endY = -std::cos(end);
    const float mirror = clockwise ? 1.f : -1.f;
    const float scaleX = 2.f / static_cast<float>(sprite->width);
    const float scaleY = 2.f / static_cast<float>(sprite->height);
    for (int y = 0; y < part.h; ++y) {
        const auto* source = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(from) + y * fromPitch);
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(into) + y * intoPitch);
        // Takes the pixel's middle and maps it to -1 to 1 over the whole sprite, not over the
        // quarter. In a sprite 4 pixels high, row 0 gives 0.5 * 0.5 - 1 = -0.75.
        const float v = (static_cast<float>(part.y + y) + 0.5f) * scaleY - 1.f;
        for (int x = 0; x < part.w; ++x) {
            const float u = mirror * ((static_cast<float>(part.x + x) + 0.5f) * scaleX - 1.f);
            // For an end at 0.125 the direction is about (0.71, -0.71). The pixel (0.2, -0.9)
            // gives about 0.5 and is kept; (0.9, -0.2) gives -0.5 and is cleared. Cleared pixels
            // must be written too, as the scratch texture may hold an earlier quarter.
            out[x] = u * endY - v * endX > 0.f ? source[x] : 0u;
        }
    }
    SDL_UnlockTexture(sweep_.get());
    SDL_UnlockTexture(sprite->texture);
    const ObjectRect shown = rect.Inner({(right ? 0.5f : -0.5f) * rect.halfWidth, (lower ? 0.5f : -0.5f) * rect.halfHeight},
                                        rect.halfWidth / 2.f, rect.halfHeight / 2.f);
    // Marked as not opaque so that DrawQuad blends it and the cleared pixels let the background
    // through.
    const SpriteTexture swept{sweep_.get(), part.w, part.h, false};
    DrawQuad(&swept, shown, color, &target);
    return true;
}

void Renderer::DrawQuarter(const SpriteTexture* sprite, const ObjectRect& rect, Color color, int quarter,
                           bool clockwise) {
    // Quarters in sweep order: clockwise from 12 o'clock the right half comes first.
    const bool right = clockwise ? quarter <= 1 : quarter >= 2;
    // Quarters 1 and 2 are the lower ones in either direction, as both sweeps start at the top;
    // only left and right change places.
    const bool lower = quarter == 1 || quarter == 2;
    const ObjectRect part = rect.Inner({(right ? 0.5f : -0.5f) * rect.halfWidth, (lower ? 0.5f : -0.5f) * rect.halfHeight},
                                       rect.halfWidth / 2.f, rect.halfHeight / 2.f);
    if (!sprite) {
        DrawQuad(nullptr, part, color);
        return;
    }
    const int halfWidth = sprite->width / 2;
    const int halfHeight = sprite->height / 2;
    const SDL_Rect source{right ? halfWidth : 0, lower ? halfHeight : 0,
                          right ? sprite->width - halfWidth : halfWidth, lower ? sprite->height - halfHeight : halfHeight};
    DrawQuad(sprite, part, color, &source);
}

// Draws the sweep between two fractions of the turn as triangles around the centre. The sprite's
// coordinates come from the same unit points, moved from -1 to 1 into 0 to 1, so the picture stays
// in place while the sweep grows.
void Renderer::DrawFan(const SpriteTexture* sprite, const ObjectRect& rect, Color color, float from, float to,
                       bool clockwise) {
    const SDL_Color tint = Bytes(color);
    const std::vector<Point> fan = RadialFill::Fan(from, to, clockwise);
    // Fewer than three points make no triangle; an amount that ends exactly on a quarter leaves
    // such an empty rest.
    if (tint.a == 0 || fan.size() < 3) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(fan.size());
    for (Point unit : fan) {
        const Point at = view_.ToOutput(rect.At(unit.x, unit.y));
        vertices.push_back({{at.x, at.y}, tint, {(unit.x + 1.f) / 2.f, (unit.y + 1.f) / 2.f}});
    }
    std::vector<int> indices;
    // Each triangle joins the centre to two neighbouring edge points: four points give 0, 1, 2 and
    // 0, 2, 3.
    for (int i = 1; i + 1 < static_cast<int>(fan.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_Texture* texture = sprite ? sprite->texture : nullptr;
    if (texture) {
        // The tint travels in the vertex colours.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Renderer::DrawTextTexture(const TextTexture& text, const ObjectRect& rect, Color color) {
    const SpriteTexture sprite{text.texture, text.width, text.height, false};
    DrawQuad(&sprite, rect, color);
}

// The text is rendered at output resolution and its size divided by the view's scale to get back
// to layout units. At scale 2 a texture 120 pixels wide has a half width of 30; aligned left in a
// box 200 wide its centre lies at -100 + 30 = -70. Text on an object scaled almost to nothing is
// skipped.
void Renderer::DrawText(const Text& text, const ObjectRect& rect, float boxWidth) {
    if (text.text.empty() || text.color.a <= 0.f || rect.scaleX < 0.01f || rect.scaleY < 0.01f) return;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * view_.scale)));
    // The wrap width ignores the object's own scale, so lines do not break anew while an object
    // grows or shrinks.
    const int wrapWidth = boxWidth > 0.f ? WholePixels(boxWidth * view_.scale) : 0;
    const TextTexture* texture = texts_.Get(text.text, pixelSize, text.bold, wrapWidth, text.alignment);
    if (!texture) return;
    const float textHalfWidth = texture->width / view_.scale / 2.f * rect.scaleX;
    const float textHalfHeight = texture->height / view_.scale / 2.f * rect.scaleY;
    const float boxHalf = boxWidth / 2.f * rect.scaleX;
    float offset = 0.f;
    if (text.alignment == TextAlignment::Left) offset = -boxHalf + textHalfWidth;
    if (text.alignment == TextAlignment::Right) offset = boxHalf - textHalfWidth;
    DrawTextTexture(*texture, rect.Inner({offset, 0.f}, textHalfWidth, textHalfHeight), text.color);
}

// Draws one unwrapped line, centred vertically, with an optional caret behind it. Without a
// texture the text counts as having no width, so an empty focused field still shows its caret at
// the padding.
void Renderer::DrawLine(const std::string& line, int fontSize, bool bold, Color color, TextAlignment alignment,
                        const ObjectRect& rect, float boxWidth, float padding, bool caret) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * view_.scale)));
    const TextTexture* texture = texts_.Get(line, pixelSize, bold, 0, alignment);
    const float textHalfWidth = texture ? texture->width / view_.scale / 2.f * rect.scaleX : 0.f;
    const float textHalfHeight = texture ? texture->height / view_.scale / 2.f * rect.scaleY : 0.f;
    // Half the room between the paddings; it stops at 0 so that a very narrow box does not swap
    // left and right.
    const float inner = std::max(0.f, boxWidth / 2.f - padding) * rect.scaleX;
    float offset = 0.f;
    if (alignment == TextAlignment::Left) offset = -inner + textHalfWidth;
    if (alignment == TextAlignment::Right) offset = inner - textHalfWidth;
    if (texture) DrawTextTexture(*texture, rect.Inner({offset, 0.f}, textHalfWidth, textHalfHeight), color);
    if (caret) {
        // The caret takes the font's line height, not the texture's, so it has a height even when
        // there is no text.
        const float caretHalfHeight = texts_.LineHeight(pixelSize, bold) / view_.scale / 2.f * rect.scaleY;
        const float caretHalfWidth = CaretWidth / 2.f * rect.scaleX;
        DrawQuad(nullptr, rect.Inner({offset + textHalfWidth + caretHalfWidth, 0.f}, caretHalfWidth, caretHalfHeight),
                 color);
    }
}

// An empty field shows its placeholder at half strength until it gets the focus. Text that fits
// stands on the left; text that does not is set against the right edge and clipped to the field.
void Renderer::DrawInputField(const InputField& field, const ObjectRect& rect, float boxWidth, const ClipRect& clip) {
    const bool showPlaceholder = field.GetText().empty() && !field.IsFocused();
    const std::string& shown = showPlaceholder ? field.placeholder : field.DisplayText();
    Color color = field.textColor;
    if (showPlaceholder) color.a *= 0.5f;
    const int pixelSize = std::max(1, static_cast<int>(std::lround(field.fontSize * view_.scale)));
    const float width = texts_.LineWidth(shown, pixelSize, false) / view_.scale;
    // A text longer than the field shows its end, where the typing happens.
    const bool overflows = width > boxWidth - 2.f * FieldPadding;
    if (overflows && !ApplyClip(clip.Narrowed(rect))) return;
    DrawLine(shown, field.fontSize, false, color, overflows ? TextAlignment::Right : TextAlignment::Left, rect,
             boxWidth, FieldPadding, field.IsFocused());
    // Puts the object's own clip back, because its outline may still follow and lies outside the
    // field's rectangle.
    if (overflows) ApplyClip(clip);
}

// Caption and arrow are two lines in the same box, one set left and one right, both with the
// padding of an input field.
void Renderer::DrawDropdown(const Dropdown& dropdown, const ObjectRect& rect, float boxWidth) {
    DrawLine(dropdown.CaptionText(), dropdown.fontSize, false, dropdown.textColor, TextAlignment::Left, rect, boxWidth,
             FieldPadding, false);
    DrawLine("\u25BE", dropdown.fontSize, false, dropdown.textColor, TextAlignment::Right, rect, boxWidth, FieldPadding,
             false);
}

// Draws the frame outside the rectangle as four bars. With half sizes 50 and 20 and a distance of
// 4, the top bar is centred at -22, reaches from -24 to -20 and is 108 wide.
void Renderer::DrawOutline(const Outline& outline, const ObjectRect& rect) {
    const float d = outline.effectDistance;
    if (d <= 0.f || outline.effectColor.a <= 0.f) return;
    const float hw = rect.halfWidth;
    const float hh = rect.halfHeight;
    // Top and bottom bars span the corners; the side bars fit between them.
    DrawQuad(nullptr, rect.Inner({0.f, -hh - d / 2.f}, hw + d, d / 2.f), outline.effectColor);
    DrawQuad(nullptr, rect.Inner({0.f, hh + d / 2.f}, hw + d, d / 2.f), outline.effectColor);
    // The side bars stop at the rectangle's own height, since a translucent colour would come out
    // darker where two bars overlap.
    DrawQuad(nullptr, rect.Inner({-hw - d / 2.f, 0.f}, d / 2.f, hh), outline.effectColor);
    DrawQuad(nullptr, rect.Inner({hw + d / 2.f, 0.f}, d / 2.f, hh), outline.effectColor);
}

// Needs an open list, which Draw checks, and no more rows than the dropdown has options, as the
// row number picks the option.
void Renderer::DrawList(const DropdownList& list) {
    const Dropdown* dropdown = list.Current();
    const int rows = list.RowCount();
    for (int i = 0; i < rows; ++i) {
        const ObjectRect row = list.Row(i);
        DrawQuad(nullptr, row, i == dropdown->Value() ? ListChosenColor : ListRowColor);
        // A line one layout pixel high along the bottom of the row, inside it: for a half height
        // of 15 it covers 14 to 15. It is drawn after the row's background, which would cover it
        // otherwise.
        DrawQuad(nullptr, row.Inner({0.f, row.halfHeight - 0.5f}, row.halfWidth, 0.5f), ListEdgeColor);
        DrawLine(dropdown->options[static_cast<size_t>(i)], dropdown->fontSize, false, dropdown->textColor,
                 TextAlignment::Left, row, row.halfWidth * 2.f, FieldPadding, false);
    }
}
