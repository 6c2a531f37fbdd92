#pragma once
// Fits the 1280 x 720 layout canvas into an output of any size, keeping its aspect ratio: the
// canvas is scaled uniformly and centred, with bars on the two sides that are too long.
#include "engine/render/Point.h"

struct Letterbox {
    static constexpr float LayoutWidth = 1280.f;
    static constexpr float LayoutHeight = 720.f;

    float scale = 1.f;
    float offsetX = 0.f;
    float offsetY = 0.f;

    static Letterbox Fit(float outputWidth, float outputHeight);

    Point ToOutput(Point layout) const { return {layout.x * scale + offsetX, layout.y * scale + offsetY}; }
    Point ToLayout(Point output) const;
    // Whether an output point falls on the canvas rather than on a bar.
    bool OnCanvas(Point output) const;
};
