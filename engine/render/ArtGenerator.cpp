#include "engine/render/ArtGenerator.h"

#include <cmath>

#include "engine/render/ArtKit.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Canvas.h"
#include "engine/render/CardArt.h"
#include "engine/render/FaceArt.h"
#include "engine/render/TokenArt.h"

namespace {
void PaintFelt(ArtKit& kit) {
    constexpr int Width = 800;
    constexpr int Height = 400;
    const float cx = Width / 2.f;
    const float cy = Height / 2.f;
    Canvas canvas(Width, Height);
    canvas.FillEllipse(cx, cy, cx - 1.f, cy - 1.f, {0.30f, 0.17f, 0.08f, 1.f});
    canvas.FillEllipse(cx, cy, cx - 8.f, cy - 8.f, {0.42f, 0.25f, 0.12f, 1.f});
    canvas.FillEllipse(cx, cy, cx - 26.f, cy - 26.f, {0.05f, 0.34f, 0.19f, 1.f});
    // A soft light over the middle of the cloth.
    for (int i = 1; i <= 4; ++i) {
        canvas.FillEllipse(cx, cy, (cx - 26.f) * (1.f - i * 0.16f), (cy - 26.f) * (1.f - i * 0.16f),
                           {0.12f, 0.50f, 0.30f, 0.18f});
    }
    canvas.Fill(0, 0, Width, Height, {0.85f, 0.72f, 0.35f, 0.6f}, [=](float x, float y) {
        const float rx = cx - 44.f;
        const float ry = cy - 44.f;
        const float distance = std::sqrt((x - cx) * (x - cx) / (rx * rx) + (y - cy) * (y - cy) / (ry * ry)) - 1.f;
        return std::fabs(distance * ry) - 1.f;
    });
    kit.Add(AssetPaths::TableFelt, canvas);
}

void PaintRing(ArtKit& kit) {
    constexpr int Size = 128;
    Canvas canvas(Size, Size);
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
