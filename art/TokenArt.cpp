/*
 * Paints chips, lettered round markers and bet badges in layers from back to front: a shade, the
 * coloured body, then rims and text. Register gives the kit a path, a pixel size and a painter for
 * each picture. The painters own copies of their colours and labels because they run later, when
 * Register's locals are gone. Rim and highlight tints are derived from the colours passed in, so a
 * new token needs no separate palette.
 */
#include "art/TokenArt.h"

#include <string>

#include "engine/render/ArtKit.h"
#include "art/AssetPaths.h"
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

constexpr int ChipSize = 96;
constexpr int MarkerSize = 64;
constexpr int BadgeWidth = 128;
constexpr int BadgeHeight = 48;

void PaintChip(Canvas& canvas, Color color) {
    const float c = ChipSize / 2.f;
    // The shade sits 2 pixels lower than the chip and must be painted first, so only its lower
    // edge shows. It reaches down to 48 + 2 + 44 = 94 of the 96 pixels.
    canvas.FillCircle(c, c + 2.f, 44.f, Shade);
    canvas.FillCircle(c, c, 44.f, color);
    // Six white notches round the edge, and a dashed inner ring.
    for (int i = 0; i < 6; ++i) {
        // Each notch is 24 degrees wide and centred on a multiple of 60: for i = 1 it runs from 48
        // to 72.
        const float from = i * 60.f - 12.f;
        canvas.Arc(c, c, 38.f, 10.f, from, from + 24.f, White);
    }
    canvas.FillCircle(c, c, 26.f, Lighter(color, 0.25f));
    for (int i = 0; i < 12; ++i) canvas.Arc(c, c, 26.f, 2.5f, i * 30.f, i * 30.f + 14.f, White);
    // The rim comes last so that it also covers the outer ends of the notches.
    canvas.Ring(c, c, 44.f, 1.5f, Darker(color, 0.35f));
}

void PaintMarker(ArtKit& kit, Canvas& canvas, const std::string& label, Color fill, Color ink) {
    const float c = MarkerSize / 2.f;
    canvas.FillCircle(c, c + 1.5f, 29.f, Shade);
    canvas.FillCircle(c, c, 29.f, fill);
    // Taken from the ink, so the ring suits either scheme: dark ink gives a grey ring, white ink a
    // white one.
    canvas.Ring(c, c, 25.f, 2.f, Lighter(ink, 0.3f));
    // A single letter is set larger; two letters such as "SB" need the smaller size to fit inside
    // the ring.
    kit.Text(canvas, label.size() > 1 ? 22 : 30, true, label, ink, c, c);
}

void PaintBadge(ArtKit& kit, Canvas& canvas, const std::string& label, Color fill) {
    constexpr float Width = BadgeWidth;
    constexpr float Height = BadgeHeight;
    canvas.FillRoundedRect(1.f, 3.f, Width - 2.f, Height - 4.f, 20.f, Shade);
    canvas.FillRoundedRect(1.f, 1.f, Width - 2.f, Height - 4.f, 20.f, fill);
    canvas.StrokeRoundedRect(1.f, 1.f, Width - 2.f, Height - 4.f, 20.f, 2.f, Lighter(fill, 0.45f));
    // The face spans 1 to 45 of the 48 pixels, with the shade showing below it, so the text is
    // centred at 22.5 rather than at 24.
    kit.Text(canvas, 22, true, label, White, Width / 2.f, (Height - 3.f) / 2.f);
}

void AddMarker(ArtKit& kit, const char* path, std::string label, Color fill, Color ink) {
    // The painter's own `kit` parameter hides the outer one, so no reference to the registering
    // kit is kept.
    kit.Add(path, MarkerSize, MarkerSize, [label = std::move(label), fill, ink](ArtKit& kit, Canvas& canvas) {
        PaintMarker(kit, canvas, label, fill, ink);
    });
}

void AddBadge(ArtKit& kit, const std::string& betType, std::string label, Color fill) {
    // `betType` selects the asset path while `label` is what is painted, so the two may differ, as
    // with "AllIn" and "ALL IN".
    kit.Add(AssetPaths::BetKind(betType), BadgeWidth, BadgeHeight,
            [label = std::move(label), fill](ArtKit& kit, Canvas& canvas) { PaintBadge(kit, canvas, label, fill); });
}
}  // namespace

void TokenArt::Register(ArtKit& kit) {
    // Sized by ChipCount, so raising that count calls for another colour here.
    const Color chipColors[AssetPaths::ChipCount] = {
        {0.80f, 0.12f, 0.12f, 1.f}, {0.12f, 0.30f, 0.75f, 1.f}, {0.10f, 0.55f, 0.25f, 1.f},
        {0.15f, 0.15f, 0.17f, 1.f}, {0.50f, 0.20f, 0.65f, 1.f}};
    for (int i = 0; i < AssetPaths::ChipCount; ++i) {
        // Chip paths count from 1 and the colours from 0: the first colour belongs to Chip(1).
        kit.Add(AssetPaths::Chip(i + 1), ChipSize, ChipSize,
                [color = chipColors[i]](ArtKit&, Canvas& canvas) { PaintChip(canvas, color); });
    }
    AddMarker(kit, AssetPaths::DealerButton, "D", White, Ink);
    AddMarker(kit, AssetPaths::SmallBlind, "SB", {0.15f, 0.45f, 0.85f, 1.f}, White);
    AddMarker(kit, AssetPaths::BigBlind, "BB", {0.95f, 0.55f, 0.10f, 1.f}, White);
    AddBadge(kit, "Bet", "BET", {0.90f, 0.50f, 0.10f, 1.f});
    AddBadge(kit, "Call", "CALL", {0.15f, 0.60f, 0.30f, 1.f});
    AddBadge(kit, "Check", "CHECK", {0.15f, 0.45f, 0.80f, 1.f});
    AddBadge(kit, "Raise", "RAISE", {0.85f, 0.40f, 0.05f, 1.f});
    AddBadge(kit, "AllIn", "ALL IN", {0.80f, 0.10f, 0.15f, 1.f});
    AddBadge(kit, "Fold", "FOLD", {0.45f, 0.45f, 0.48f, 1.f});
}
