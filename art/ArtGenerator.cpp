#include "art/ArtGenerator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/ArtKit.h"
#include "art/AssetPaths.h"
#include "engine/render/Canvas.h"
#include "art/CardArt.h"
#include "art/FaceArt.h"
#include "art/PopupArt.h"
#include "art/TokenArt.h"

namespace {
// `top` with its alpha scaled by `coverage`, over `below` (straight alpha).
Color Over(Color below, Color top, float coverage) {
    if (coverage <= 0.f) return below;
    if (coverage >= 1.f && top.a >= 1.f) return top;
    const float a = std::clamp(top.a * coverage, 0.f, 1.f);
    const float outA = a + below.a * (1.f - a);
    if (outA <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    auto mix = [&](float t, float b) { return (t * a + b * below.a * (1.f - a)) / outA; };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), outA};
}

// The felt is painted at half the size the table view shows it: its gradients lose nothing when
// the renderer stretches it, and it is made four times faster.
constexpr int FeltWidth = 640;
constexpr int FeltHeight = 360;
constexpr int RingSize = 128;
constexpr int LabelWidth = 180;
constexpr int LabelHeight = 36;

// An oval table: a wooden rim round green cloth that is lighter in the middle, with a thin gold
// line, painted in one pass. The dark room round the table is part of the picture: an opaque
// picture the size of the screen is copied rather than blended, several times faster in software.
void PaintFelt(Canvas& canvas) {
    const float cx = FeltWidth / 2.f;
    const float cy = FeltHeight / 2.f;
    const Color room{0.f, 0.f, 0.f, 1.f};
    const Color darkWood{0.30f, 0.17f, 0.08f, 1.f};
    const Color wood{0.42f, 0.25f, 0.12f, 1.f};
    const Color cloth{0.05f, 0.34f, 0.19f, 1.f};
    const Color lit{0.10f, 0.47f, 0.27f, 1.f};
    const Color gold{0.85f, 0.72f, 0.35f, 0.6f};
    constexpr float Edge = 1.f;
    constexpr float Wood = 6.5f;
    constexpr float Cloth = 22.f;
    constexpr float Line = 37.f;
    // Distance in pixels outside the oval that lies `inset` pixels inside the picture's edge.
    auto outside = [=](float x, float y, float inset) {
        const float rx = cx - inset;
        const float ry = cy - inset;
        return (std::sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry)) - 1.f) * ry;
    };
    auto coverage = [](float distance) { return std::clamp(0.5f - distance, 0.f, 1.f); };
    auto clothAt = [=](float inner) {
        const float fromCentre = std::clamp(1.f + inner / (cy - Cloth), 0.f, 1.f);
        const float t = fromCentre * fromCentre;
        return Color{lit.r + (cloth.r - lit.r) * t, lit.g + (cloth.g - lit.g) * t, lit.b + (cloth.b - lit.b) * t, 1.f};
    };
    canvas.ShadeMirrored([&](float x, float y) {
        const float inner = outside(x, y, Cloth);
        const float line = coverage(std::fabs(outside(x, y, Line)) - 1.f);
        // Most of the table is cloth that hides the rim below it.
        if (inner <= -0.5f) return Over(clothAt(inner), gold, line);
        Color color = Over(room, darkWood, coverage(outside(x, y, Edge)));
        color = Over(color, wood, coverage(outside(x, y, Wood)));
        if (inner < 1.f) color = Over(color, clothAt(inner), coverage(inner));
        return Over(color, gold, line);
    });
}

void PaintRing(Canvas& canvas) {
    canvas.Ring(RingSize / 2.f, RingSize / 2.f, 58.f, 9.f, {1.f, 1.f, 1.f, 1.f});
}

void PaintLabel(Canvas& canvas) {
    const float radius = LabelHeight / 2.f - 1.f;
    canvas.FillRoundedRect(1.f, 1.f, LabelWidth - 2.f, LabelHeight - 2.f, radius, {0.04f, 0.26f, 0.15f, 0.95f});
    canvas.StrokeRoundedRect(1.f, 1.f, LabelWidth - 2.f, LabelHeight - 2.f, radius, 2.f, {0.85f, 0.72f, 0.35f, 1.f});
}
}  // namespace

int ArtGenerator::Register(MemoryResources& resources) {
    auto kit = std::make_shared<ArtKit>(resources);
    CardArt::Register(*kit);
    TokenArt::Register(*kit);
    FaceArt::Register(*kit);
    PopupArt::Register(*kit);
    kit->Add(AssetPaths::TableFelt, FeltWidth, FeltHeight, [](ArtKit&, Canvas& canvas) { PaintFelt(canvas); });
    kit->Add(AssetPaths::TurnRing, RingSize, RingSize, [](ArtKit&, Canvas& canvas) { PaintRing(canvas); });
    kit->Add(AssetPaths::LabelPanel, LabelWidth, LabelHeight, [](ArtKit&, Canvas& canvas) { PaintLabel(canvas); });
    return kit->Added();
}
