#pragma once
// A 2D point or vector in layout or output pixels.
struct Point {
    float x = 0.f;
    float y = 0.f;
    friend constexpr bool operator==(Point, Point) = default;
};
