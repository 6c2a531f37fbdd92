#include "art/PopupArt.h"

#include "art/AssetPaths.h"
#include "engine/render/ArtKit.h"
#include "engine/render/Canvas.h"

namespace {
constexpr Color Gold{0.85f, 0.72f, 0.35f, 1.f};
constexpr Color DeepGreen{0.04f, 0.20f, 0.12f, 0.97f};
// Drawn at about the size they are shown, so the stretched corners keep their roundness.
constexpr int PanelWidth = 900;
constexpr int PanelHeight = 560;
constexpr int ButtonWidth = 200;
constexpr int ButtonHeight = 52;
constexpr int TabWidth = 150;
constexpr int TabHeight = 44;

// A dark green panel lit towards its top, inside a gold rim.
void PaintPanel(Canvas& canvas) {
    canvas.FillRoundedRect(2.f, 2.f, PanelWidth - 4.f, PanelHeight - 4.f, 22.f, DeepGreen);
    canvas.FillRoundedRect(10.f, 10.f, PanelWidth - 20.f, 60.f, 14.f, {0.08f, 0.32f, 0.19f, 1.f});
    canvas.StrokeRoundedRect(2.f, 2.f, PanelWidth - 4.f, PanelHeight - 4.f, 22.f, 4.f, Gold);
}

// White, so that a button's colour tints it; a lighter upper half gives it some relief.
void PaintButton(Canvas& canvas) {
    canvas.FillRoundedRect(1.f, 1.f, ButtonWidth - 2.f, ButtonHeight - 2.f, 12.f, {0.82f, 0.82f, 0.82f, 1.f});
    canvas.FillRoundedRect(4.f, 3.f, ButtonWidth - 8.f, ButtonHeight / 2.f - 3.f, 10.f, {1.f, 1.f, 1.f, 1.f});
    canvas.StrokeRoundedRect(1.f, 1.f, ButtonWidth - 2.f, ButtonHeight - 2.f, 12.f, 2.f, {0.55f, 0.55f, 0.55f, 1.f});
}

void PaintTab(Canvas& canvas, bool selected) {
    if (selected) canvas.FillRoundedRect(1.f, 1.f, TabWidth - 2.f, TabHeight - 2.f, 12.f, Gold);
    else canvas.FillRoundedRect(1.f, 1.f, TabWidth - 2.f, TabHeight - 2.f, 12.f, {0.10f, 0.16f, 0.13f, 1.f});
    canvas.StrokeRoundedRect(1.f, 1.f, TabWidth - 2.f, TabHeight - 2.f, 12.f, 2.f, Gold);
}
}  // namespace

void PopupArt::Register(ArtKit& kit) {
    kit.Add(AssetPaths::PopupPanel, PanelWidth, PanelHeight, [](ArtKit&, Canvas& canvas) { PaintPanel(canvas); });
    kit.Add(AssetPaths::ButtonFace, ButtonWidth, ButtonHeight, [](ArtKit&, Canvas& canvas) { PaintButton(canvas); });
    kit.Add(AssetPaths::TabSelected, TabWidth, TabHeight, [](ArtKit&, Canvas& canvas) { PaintTab(canvas, true); });
    kit.Add(AssetPaths::TabUnSelected, TabWidth, TabHeight, [](ArtKit&, Canvas& canvas) { PaintTab(canvas, false); });
}
