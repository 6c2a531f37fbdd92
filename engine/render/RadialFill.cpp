#include "engine/render/RadialFill.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float Pi = 3.14159265358979f;

// Where the ray at `turn` (fraction of a full turn from 12 o'clock, clockwise) meets the edge of
// the unit square.
Point EdgePoint(float turn, bool clockwise) {
    const float angle = turn * 2.f * Pi;
    const float dx = std::sin(angle) * (clockwise ? 1.f : -1.f);
    const float dy = -std::cos(angle);
    const float reach = 1.f / std::max(std::fabs(dx), std::fabs(dy));
    return {dx * reach, dy * reach};
}
}  // namespace

std::vector<Point> RadialFill::Fan(float from, float to, bool clockwise) {
    from = std::clamp(from, 0.f, 1.f);
    to = std::clamp(to, 0.f, 1.f);
    if (to <= from) return {};
    std::vector<Point> fan{{0.f, 0.f}, EdgePoint(from, clockwise)};
    // The corners lie at 1/8, 3/8, 5/8 and 7/8 of the turn.
    for (float corner = 0.125f; corner < to; corner += 0.25f) {
        if (corner > from) fan.push_back(EdgePoint(corner, clockwise));
    }
    fan.push_back(EdgePoint(to, clockwise));
    return fan;
}
