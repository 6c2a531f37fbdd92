/*
 * Draws shapes by giving Fill a box and a signed distance function; Fill turns the distance at
 * each pixel centre into coverage, and Blend mixes the colour into the surface. Stamp feeds Blend
 * from the alpha of a text picture instead. Pixels are kept as packed ARGB with straight alpha,
 * which EncodeBmp copies out row by row. Drawing writes through Row without checking the surface,
 * so Valid must hold first; EncodeBmp makes its own check.
 */
#include "engine/render/Canvas.h"

#include <cstdint>

#include <algorithm>
#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979f;

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float RoundedBoxDistance(float x, float y, float cx, float cy, float halfWidth, float halfHeight, float radius) {
    // Taking absolute values folds the box into one quarter, and q is measured from the corner of
    // the box shrunk by `radius`. With half sizes 50 and 30 and radius 10, the point 50 to the
    // right of the centre gives q = (10, -20) and distance 10 + 0 - 10 = 0, on the edge; the
    // centre gives 0 - 20 - 10 = -30. The radius must not exceed half the shorter side.
    const float qx = std::fabs(x - cx) - (halfWidth - radius);
    const float qy = std::fabs(y - cy) - (halfHeight - radius);
    return Length(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - radius;
}

float SegmentDistance(float x, float y, float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    // t is the nearest place along the segment; clamping it to the ends is what makes them round.
    // A segment of no length uses t = 0 and becomes a dot rather than dividing by zero.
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

namespace {
// Adding 0.5 rounds to the nearest step, so 0.5 becomes 128. The clamp keeps a channel from
// spilling into its neighbour's bits in Pack.
Uint32 Channel(float value) { return static_cast<Uint32>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Uint32 Canvas::Pack(Color color) {
    return (Channel(color.a) << 24) | (Channel(color.r) << 16) | (Channel(color.g) << 8) | Channel(color.b);
}

// There is no bounds check here or in Blend: Fill clamps its box and Stamp tests each pixel
// beforehand.
void Canvas::Set(int x, int y, Color color) { Row(y)[x] = Pack(color); }

void Canvas::Blend(int x, int y, Color color, float coverage) {
    const float sa = std::clamp(color.a * coverage, 0.f, 1.f);
    // Fully opaque paint replaces the pixel, which saves the mixing for the inside of solid
    // shapes.
    if (sa >= 1.f) {
        Set(x, y, color);
        return;
    }
    Uint32* pixel = Row(y) + x;
    const Uint32 below = *pixel;
    const float da = (below >> 24) / 255.f;
    const float outA = sa + da * (1.f - sa);
    // Nothing on nothing: the pixel stays as it is and the divisions below are avoided.
    if (outA <= 0.f) return;
    // `keep` and `take` add up to 1, as straight alpha needs. Half-covered white over opaque black
    // has sa 0.5 and outA 1, so both are 0.5 and each channel becomes 128.
    const float keep = da * (1.f - sa) / outA;
    const float take = sa / outA;
    auto channel = [&](float source, int shift) {
        return Channel(source * take + ((below >> shift) & 0xFF) / 255.f * keep) << shift;
    };
    *pixel = (Channel(outA) << 24) | channel(color.r, 16) | channel(color.g, 8) | channel(color.b, 0);
}

void Canvas::FillRect(float left, float top, float width, float height, Color color) {
    FillRoundedRect(left, top, width, height, 0.f, color);
}

void Canvas::FillRoundedRect(float left, float top, float width, float height, float radius, Color color) {
    const float cx = left + width / 2.f;
    const float cy = top + height / 2.f;
    // The box is a pixel larger on each side because coverage reaches half a pixel beyond the
    // edge.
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
        // Inside the shape and not deeper than `thickness`. With thickness 8, d = -3 gives max(-3,
        // -5) = -3, in the band; d = -10 gives max(-10, 2) = 2, outside it.
        return std::max(d, -d - thickness);
    });
}

void Canvas::FillCircle(float cx, float cy, float radius, Color color) { FillEllipse(cx, cy, radius, radius, color); }

void Canvas::FillEllipse(float cx, float cy, float rx, float ry, Color color) {
    const float scale = std::min(rx, ry);
    Fill(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, color, [=](float x, float y) {
        // A true distance for a circle. For other ovals it is an approximation scaled by the
        // shorter radius, so the edge is softer at the ends of the long axis.
        return (Length((x - cx) / rx, (y - cy) / ry) - 1.f) * scale;
    });
}

void Canvas::Ring(float cx, float cy, float radius, float thickness, Color color) {
    const float reach = radius + thickness / 2.f + 1.f;
    Fill(cx - reach, cy - reach, cx + reach, cy + reach, color, [=](float x, float y) {
        // The band lies half on either side of the circle: radius 58 and thickness 9 cover 53.5 to
        // 62.5.
        return std::fabs(Length(x - cx, y - cy) - radius) - thickness / 2.f;
    });
}

void Canvas::Arc(float cx, float cy, float radius, float thickness, float fromDegrees, float toDegrees, Color color) {
    const float from = fromDegrees * Pi / 180.f;
    const float sweep = (toDegrees - fromDegrees) * Pi / 180.f;
    const float ax = cx + radius * std::cos(from);
    const float ay = cy + radius * std::sin(from);
    const float bx = cx + radius * std::cos(from + sweep);
    const float by = cy + radius * std::sin(from + sweep);
    // The box round the arc: its ends and the quarter points it passes.
    float left = std::min(ax, bx);
    float right = std::max(ax, bx);
    float top = std::min(ay, by);
    float bottom = std::max(ay, by);
    // An arc from 30 to 200 degrees passes 90 and 180, so the box grows to the full radius at the
    // bottom and the left; the end points alone would cut those bulges off.
    for (float quarter = std::ceil(fromDegrees / 90.f) * 90.f; quarter <= toDegrees; quarter += 90.f) {
        const float px = cx + radius * std::cos(quarter * Pi / 180.f);
        const float py = cy + radius * std::sin(quarter * Pi / 180.f);
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
    }
    const float reach = thickness / 2.f + 1.f;
    Fill(left - reach, top - reach, right + reach, bottom + reach, color, [=](float x, float y) {
        // The angle is counted from the arc's start, so one comparison with `sweep` works across
        // the jump in atan2. For an arc from 270 to 360, a point at -45 degrees gives -315, then
        // 45 after a full turn, which is within 90.
        float angle = std::atan2(y - cy, x - cx) - from;
        while (angle < 0.f) angle += 2.f * Pi;
        if (angle <= sweep) return std::fabs(Length(x - cx, y - cy) - radius) - thickness / 2.f;
        // Past the sweep the distance is to the nearer end point, which adds the round caps.
        return std::min(Length(x - ax, y - ay), Length(x - bx, y - by)) - thickness / 2.f;
    });
}

void Canvas::Line(float x0, float y0, float x1, float y1, float thickness, Color color) {
    const float reach = thickness / 2.f + 1.f;
    Fill(std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach, std::max(y0, y1) + reach, color,
         [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - thickness / 2.f; });
}

void Canvas::Stamp(const SDL_Surface& glyphs, Color color, float cx, float cy, bool upsideDown) {
    const int left = static_cast<int>(std::lround(cx - glyphs.w / 2.f));
    const int top = static_cast<int>(std::lround(cy - glyphs.h / 2.f));
    for (int y = 0; y < glyphs.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(glyphs.pixels) + y * glyphs.pitch);
        for (int x = 0; x < glyphs.w; ++x) {
            // Only alpha is read, so the picture must be ARGB8888 and its own colour has no
            // effect.
            const Uint32 alpha = row[x] >> 24;
            // Both axes are reversed, which is a half turn and not a mirror image: in a picture 10
            // wide, column 0 lands on left + 9.
            const int tx = upsideDown ? left + glyphs.w - 1 - x : left + x;
            const int ty = upsideDown ? top + glyphs.h - 1 - y : top + y;
            if (alpha > 0 && tx >= 0 && ty >= 0 && tx < width_ && ty < height_) Blend(tx, ty, color, alpha / 255.f);
        }
    }
}

// Written by hand rather than with SDL_SaveBMP_RW, which converts the picture first: a top-down
// BITMAPV4 file whose rows are the surface's own ARGB rows, so encoding is one copy.
std::string Canvas::EncodeBmp() const {
    if (!surface_) return {};
    constexpr uint32_t FileHeaderSize = 14;
    constexpr uint32_t InfoHeaderSize = 108;
    constexpr uint32_t PixelsAt = FileHeaderSize + InfoHeaderSize;
    const uint32_t rowBytes = static_cast<uint32_t>(width_) * 4;
    // An 800 x 400 picture has rows of 3200 bytes and 1280000 bytes of pixels, so the file is
    // 1280122 bytes long.
    const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(height_);
    std::string bytes;
    bytes.reserve(PixelsAt + pixelBytes);
    // Low byte first, as BMP requires, whatever the machine's own byte order.
    auto put16 = [&](uint32_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t value) {
        put16(value & 0xFFFF);
        put16(value >> 16);
    };
    bytes += "BM";
    put32(PixelsAt + pixelBytes);
    put32(0);
    put32(PixelsAt);
    put32(InfoHeaderSize);
    put32(static_cast<uint32_t>(width_));
    put32(static_cast<uint32_t>(-height_));  // negative: the first row is the top one
    put16(1);                                 // planes
    put16(32);                                // bits per pixel
    put32(3);                                 // BI_BITFIELDS: the masks below
    put32(pixelBytes);
    put32(2835);  // 72 dots per inch, both ways
    put32(2835);
    put32(0);
    put32(0);
    put32(0x00FF0000u);  // red, green, blue and alpha masks of ARGB8888
    put32(0x0000FF00u);
    put32(0x000000FFu);
    put32(0xFF000000u);
    put32(0x73524742u);  // colour space "sRGB"
    // The info header has 60 bytes so far, so 48 zeros fill it up to 108 and the pixels start
    // exactly at PixelsAt.
    bytes.append(InfoHeaderSize - 60, '\0');  // end points and gammas, unused with sRGB
    // Rows are copied one at a time because the surface's pitch may be larger than rowBytes.
    for (int y = 0; y < height_; ++y) {
        bytes.append(reinterpret_cast<const char*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch),
                     rowBytes);
    }
    return bytes;
}
