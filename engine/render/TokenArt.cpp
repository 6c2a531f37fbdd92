/*
 * Draws the table tokens in code, each on its own small canvas, and hands the finished canvas to
 * the kit under a path from AssetPaths. Paint is the entry: it goes through the chips, then the
 * markers, then the badges, and the helpers share nothing but the kit and the colour constants.
 * Within a helper the order of calls is the stacking order, shadow first and lettering or rim
 * last, because later shapes cover earlier ones.
 */
#include "engine/render/TokenArt.h"

#include <string>

#include "engine/render/ArtKit.h"
#include "engine/render/AssetPaths.h"
#include "engine/render/Canvas.h"

namespace {
const Color White{1.f, 1.f, 1.f, 1.f};
const Color Ink{0.10f, 0.10f, 0.12f, 1.f};
const Color Shade{0.f, 0.f, 0.f, 0.25f};

Color Lighter(Color color, float amount) {
    return {color.r + (1.f - color.r) * amount, color.g + (1.f - color.g) * amount, color.b + (1.f - color.b) * amount,
            color.a};
}

Color Darker(Color color, float amount) {
    return {color.r * (1.f - amount), color.g * (1.f - amount), color.b * (1.f - amount), color.a};
}

void PaintChip(ArtKit& kit, int number, Color color) {
    constexpr int Size = 96;
    const float c = Size / 2.f;
    Canvas canvas(Size, Size);
    // The shadow is the body's circle moved down by 2: it reaches 48 + 2 + 44 = 94, still inside
    // the 96 pixels.
    canvas.FillCircle(c, c + 2.f, 44.f, Shade);
    canvas.FillCircle(c, c, 44.f, color);
    // Six white notches round the edge, and a dashed inner ring.
    for (int i = 0; i < 6; ++i) {
        // Centres each 24 degree notch on a multiple of 60: i = 1 runs from 48 to 72.
        const float from = i * 60.f - 12.f;
        canvas.Arc(c, c, 38.f, 10.f, from, from + 24.f, White);
    }
    canvas.FillCircle(c, c, 26.f, Lighter(color, 0.25f));
    // Each dash covers 14 of its 30 degrees, on the edge of the disc just painted, so it has to
    // follow that disc.
    for (int i = 0; i < 12; ++i) canvas.Arc(c, c, 26.f, 2.5f, i * 30.f, i * 30.f + 14.f, White);
    canvas.Ring(c, c, 44.f, 1.5f, Darker(color, 0.35f));
    kit.Add(AssetPaths::Chip(number), canvas);
}

void PaintMarker(ArtKit& kit, const char* path, const std::string& label, Color fill, Color ink) {
    constexpr int Size = 64;
    const float c = Size / 2.f;
    Canvas canvas(Size, Size);
    canvas.FillCircle(c, c + 1.5f, 29.f, Shade);
    canvas.FillCircle(c, c, 29.f, fill);
    canvas.Ring(c, c, 25.f, 2.f, Lighter(ink, 0.3f));
    // A label of two letters takes the smaller size, so that it still fits inside the ring.
    kit.Text(canvas, label.size() > 1 ? 22 : 30, true, label, ink, c, c);
    kit.Add(path, canvas);
}

void PaintBadge(ArtKit& kit, const std::string& betType, const std::string& label, Color fill) {
    constexpr int Width = 128;
    constexpr int Height = 48;
    Canvas canvas(Width, Height);
    canvas.FillRoundedRect(1.f, 3.f, Width - 2.f, Height - 4.f, 20.f, Shade);
    canvas.FillRoundedRect(1.f, 1.f, Width - 2.f, Height - 4.f, 20.f, fill);
    canvas.StrokeRoundedRect(1.f, 1.f, Width - 2.f, Height - 4.f, 20.f, 2.f, Lighter(fill, 0.45f));
    // Centred on the raised body, not the canvas: 22.5 is close to the middle of a body running
    // from 1 to 45.
    kit.Text(canvas, 22, true, label, White, Width / 2.f, (Height - 3.f) / 2.f);
    kit.Add(AssetPaths::BetKind(betType), canvas);
}
}  // namespace

void TokenArt::Paint(ArtKit& kit) {
    const Color chipColors[AssetPaths::ChipCount] = {
        {0.80f, 0.12f, 0.12f, 1.f}, {0.12f, 0.30f, 0.75f, 1.f}, {0.10f, 0.55f, 0.25f, 1.f},
        {0.15f, 0.15f, 0.17f, 1.f}, {0.50f, 0.20f, 0.65f, 1.f}};
    // Chip paths are numbered from 1, while the colours are indexed from 0.
    for (int i = 0; i < AssetPaths::ChipCount; ++i) PaintChip(kit, i + 1, chipColors[i]);
    PaintMarker(kit, AssetPaths::DealerButton, "D", White, Ink);
    PaintMarker(kit, AssetPaths::SmallBlind, "SB", {0.15f, 0.45f, 0.85f, 1.f}, White);
    PaintMarker(kit, AssetPaths::BigBlind, "BB", {0.95f, 0.55f, 0.10f, 1.f}, White);
    PaintBadge(kit, "Bet", "BET", {0.90f, 0.50f, 0.10f, 1.f});
    PaintBadge(kit, "Call", "CALL", {0.15f, 0.60f, 0.30f, 1.f});
    PaintBadge(kit, "Check", "CHECK", {0.15f, 0.45f, 0.80f, 1.f});
    PaintBadge(kit, "Raise", "RAISE", {0.85f, 0.40f, 0.05f, 1.f});
    PaintBadge(kit, "AllIn", "ALL IN", {0.80f, 0.10f, 0.15f, 1.f});
    PaintBadge(kit, "Fold", "FOLD", {0.45f, 0.45f, 0.48f, 1.f});
}
