#include "engine/render/Canvas.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float RoundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius) {
    const float qx = std::fabs(x - cx) - (halfWidth - radius);
    const float qy = std::fabs(y - cy) - (halfHeight - radius);
    return Length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
}

float SegmentDistance(float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0.f ? std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.f, 1.f) : 0.f;
    return Length(x - (x0 + t * dx), y - (y0 + t * dy));
}
}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)) {
    if (surface_) SDL_FillRect(surface_.get(), nullptr, 0);
}

void Canvas::Blend(int x, int y, Color color, float coverage) {
    auto* pixel = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch) + x;
    const float sa = std::clamp(color.a * coverage, 0.f, 1.f);
    const float da = ((*pixel >> 24) & 0xFF) / 255.f;
    const float outA = sa + da * (1.f - sa);
    if (outA <= 0.f) return;
    auto channel = [&](float source, int shift) {
        const float destination = ((*pixel >> shift) & 0xFF) / 255.f;
        const float mixed = (source * sa + destination * da * (1.f - sa)) / outA;
        return static_cast<Uint32>(std::lround(std::clamp(mixed, 0.f, 1.f) * 255.f)) << shift;
    };
    *pixel = (static_cast<Uint32>(std::lround(outA * 255.f)) << 24) | channel(color.r, 16) | channel(color.g, 8) |
             channel(color.b, 0);
}

void Canvas::FillRect(float left, float top, float width, float height, Color color) {
    FillRoundedRect(left, top, width, height, 0.f, color);
}

void Canvas::FillRoundedRect(float left, float top, float width, float height, float radius, Color color) {
    const float cx = left + width / 2.f;
    const float cy = top + height / 2.f;
    Fill(left - 1, top - 1, left + width + 1, top + height + 1, color, [=](float x, float y) {
        return RoundedBoxDistance(x, y, cx, cy, width / 2.f, height / 2.f, radius);
    });
}

void Canvas::StrokeRoundedRect(float left, float top, float width, float height, float radius, float thickness,
                               Color color) {
    const float cx = left + width / 2.f;
    const float cy = top + height / 2.f;
    Fill(left - 1, top - 1, left + width + 1, top + height + 1, color, [=](float x, float y) {
        const float d = RoundedBoxDistance(x, y, cx, cy, width / 2.f, height / 2.f, radius);
        return std::max(d, -d - thickness);
    });
}

void Canvas::FillCircle(float cx, float cy, float radius, Color color) { FillEllipse(cx, cy, radius, radius, color); }

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Color color) {
    const float scale = std::min(rx, ry);
    Fill(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, color, [=](float x, float y) {
        return (Length((x - cx) / rx, (y - cy) / ry) - 1.f) * scale;
    });
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Color color) {
    const float reach = radius + thickness / 2.f + 1.f;
    Fill(cx - reach, cy - reach, cx + reach, cy + reach, color, [=](float x, float y) {
        return std::fabs(Length(x - cx, y - cy) - radius) - thickness / 2.f;
    });
}

void Canvas::Arc(float cx, float cy, float radius, float thickness, float fromDegrees, float toDegrees, Color color) {
    const float from = fromDegrees * Pi / 180.f;
    const float sweep = (toDegrees - fromDegrees) * Pi / 180.f;
    const float reach = radius + thickness / 2.f + 1.f;
    const float ax = cx + radius * std::cos(from);
    const float ay = cy + radius * std::sin(from);
    const float bx = cx + radius * std::cos(from + sweep);
    const float by = cy + radius * std::sin(from + sweep);
    Fill(cx - reach, cy - reach, cx + reach, cy + reach, color, [=](float x, float y) {
        float angle = std::atan2(y - cy, x - cx) - from;
        while (angle < 0.f) angle += 2.f * Pi;
        if (angle <= sweep) return std::fabs(Length(x - cx, y - cy) - radius) - thickness / 2.f;
        return std::min(Length(x - ax, y - ay), Length(x - bx, y - by)) - thickness / 2.f;
    });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, Color color) {
    const float reach = thickness / 2.f + 1.f;
    Fill(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach, std::max(y0, y1) + reach, color,
         [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - thickness / 2.f; });
}

void Canvas::Text(TTF_Font* font, const std::string& text, Color color, float cx, float cy, bool upsideDown) {
    if (!font || text.empty()) return;
    SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!glyphs) return;
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!pixels) return;
    const int left = static_cast<int>(std::lround(cx - pixels->w / 2.f));
    const int top = static_cast<int>(std::lround(cy - pixels->h / 2.f));
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x) {
            const float coverage = (row[x] >> 24) / 255.f;
            const int tx = upsideDown ? left + pixels->w - 1 - x : left + x;
            const int ty = upsideDown ? top + pixels->h - 1 - y : top + y;
            if (coverage > 0.f && tx >= 0 && ty >= 0 && tx < width_ && ty < height_) Blend(tx, ty, color, coverage);
        }
    }
}

std::string Canvas::EncodeBmp() const {
    if (!surface_) return {};
    std::string bytes(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4 + 1024, '\0');
    SDL_RWops* stream = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return {};
    const bool saved = SDL_SaveBMP_RW(surface_.get(), stream, 0) == 0;
    const Sint64 size = SDL_RWtell(stream);
    SDL_RWclose(stream);
    if (!saved || size <= 0) return {};
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}
