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

std::vector<Point> RadialFill::Fan(float amount, bool clockwise) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0.f) return {};
    std::vector<Point> fan{{0.f, 0.f}, EdgePoint(0.f, clockwise)};
    // The corners lie at 1/8, 3/8, 5/8 and 7/8 of the turn.
    for (float corner = 0.125f; corner < amount; corner += 0.25f) fan.push_back(EdgePoint(corner, clockwise));
    fan.push_back(EdgePoint(amount, clockwise));
    return fan;
}
