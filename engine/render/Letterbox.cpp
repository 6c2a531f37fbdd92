/*
 * Fits the canvas into an output and maps output points back onto it.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>

Letterbox Letterbox::Fit(float outputWidth, float outputHeight) {
    Letterbox box;
    // Keeps scale 1 for an output without area, as ToLayout divides by it.
    if (outputWidth <= 0.f || outputHeight <= 0.f) return box;
    // 1600 x 720 gives min(1.25, 1) = 1, with bars 160 wide left and right.
    box.scale = std::min(outputWidth / LayoutWidth, outputHeight / LayoutHeight);
    box.offsetX = (outputWidth - LayoutWidth * box.scale) / 2.f;
    box.offsetY = (outputHeight - LayoutHeight * box.scale) / 2.f;
    return box;
}

Point Letterbox::ToLayout(Point output) const {
    return {(output.x - offsetX) / scale, (output.y - offsetY) / scale};
}

bool Letterbox::OnCanvas(Point output) const {
    const Point layout = ToLayout(output);
    return layout.x >= 0.f && layout.y >= 0.f && layout.x < LayoutWidth && layout.y < LayoutHeight;
}
