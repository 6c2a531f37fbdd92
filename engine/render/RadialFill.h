#pragma once
// The shape of a radially filled image: a pie over the image's rectangle that starts at
// 12 o'clock and sweeps `amount` of the full turn, clockwise or counter-clockwise on the screen.
#include <vector>

#include "engine/render/Point.h"

class RadialFill {
public:
    // A triangle fan in unit coordinates (-1 to 1, y downwards): the centre first, then the points
    // of the rectangle's edge from the start of the sweep to its end, corners included. Empty when
    // nothing is filled.
    static std::vector<Point> Fan(float amount, bool clockwise) { return Fan(0.f, amount, clockwise); }
    // The part of the sweep between `from` and `to` (fractions of the full turn).
    static std::vector<Point> Fan(float from, float to, bool clockwise);
};
