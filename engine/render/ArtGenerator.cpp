/*
 * Hands one ArtKit in turn to the card, token and face painters and to the two painters defined
 * here, then returns the kit's count. The felt is worked out pixel by pixel: `outside` gives a
 * distance from an oval, `coverage` turns it into an opacity, and Over lays the colour on what is
 * already there. The ring is a single canvas shape.
 */
#include "engine/render/ArtGenerator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/ArtKit.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Canvas.h"
#include "engine/render/CardArt.h"
#include "engine/render/FaceArt.h"
#include "engine/render/TokenArt.h"

namespace {
// `top` with its alpha scaled by `coverage`, over `below` (straight alpha).
Color Over(Color below, Color top, float coverage) {
    // With top alpha 0.6 and coverage 0.5, a is 0.3; over an opaque colour outA stays 1 and the
    // result is 0.3 of top plus 0.7 of below.
    const float a = std::clamp(top.a * coverage, 0.f, 1.f);
    const float outA = a + below.a * (1.f - a);
    // Both layers are fully transparent here, and mix would divide by zero.
    if (outA <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    auto mix = [&](float t, float b) { return (t * a + b * below.a * (1.f - a)) / outA; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), outA};
}

// An oval table: a wooden rim round green cloth that is lighter in the middle, with a thin gold
// line, painted in one pass.
void PaintFelt(ArtKit& kit) {
    constexpr int Width = 800;
    constexpr int Height = 400;
    const float cx = Width / 2.f;
    const float cy = Height / 2.f;
    const Color darkWood{0.30f, 0.17f, 0.08f, 1.f};
    const Color wood{0.42f, 0.25f, 0.12f, 1.f};
    const Color cloth{0.05f, 0.34f, 0.19f, 1.f};
    const Color lit{0.10f, 0.47f, 0.27f, 1.f};
    const Color gold{0.85f, 0.72f, 0.35f, 0.6f};
    // Distance in pixels outside the oval that lies `inset` pixels inside the picture's edge.
    auto outside = [=](float x, float y, float inset) {
        const float rx = cx - inset;
        const float ry = cy - inset;
        // Exact on the short axis only. At the left and right tips one unit spans rx / ry pixels,
        // so soft edges and the gold line are over twice as wide there.
        return (std::sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry)) - 1.f) * ry;
    };
    // Half a pixel inside gives 1, on the edge 0.5, half a pixel outside 0.
    auto coverage = [](float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); };
    Canvas canvas(Width, Height);
    canvas.ShadeAll([&](float x, float y) {
        // Order matters: each smaller oval covers the middle of the one before, so dark wood stays
        // visible from inset 1 to 8 and wood from 8 to 26.
        Color color = Over({0.f, 0.f, 0.f, 0.f}, darkWood, coverage(outside(x, y, 1.f)));
        color = Over(color, wood, coverage(outside(x, y, 8.f)));
        const float inner = outside(x, y, 26.f);
        if (inner < 1.f) {
            // At the centre `inner` is -174, which gives 0; at the cloth's edge it is 0, which
            // gives 1. Squaring keeps the light wide: halfway out, t is only 0.25.
            const float fromCentre = std::clamp(1.f + inner / (cy - 26.f), 0.f, 1.f);
            const float t = fromCentre * fromCentre;
            const Color shade{lit.r + (cloth.r - lit.r) * t, lit.g + (cloth.g - lit.g) * t,
                              lit.b + (cloth.b - lit.b) * t, 1.f};
            color = Over(color, shade, coverage(inner));
        }
        return Over(color, gold, coverage(std::fabs(outside(x, y, 44.f)) - 1.f));
    });
    kit.Add(AssetPaths::TableFelt, canvas);
}

void PaintRing(ArtKit& kit) {
    constexpr int Size = 128;
    Canvas canvas(Size, Size);
    // The outer edge lies at 58 + 4.5 = 62.5, inside the half size of 64, so the soft edge is not
    // cut off.
    canvas.Ring(Size / 2.f, Size / 2.f, 58.f, 9.f, {1.f, 1.f, 1.f, 1.f});
    kit.Add(AssetPaths::TurnRing, canvas);
}
}  // namespace

int ArtGenerator::Register(MemoryResources& resources) {
    ArtKit kit(resources);
    CardArt::Paint(kit);
    TokenArt::Paint(kit);
    FaceArt::Paint(kit);
    PaintFelt(kit);
    PaintRing(kit);
    return kit.Added();
}
