/*
 * Flattens an object's position, scale and turns into a rectangle on the canvas, and converts
 * points to and from its own axes. Offset mirrors, turns, then moves to the centre; ToUnit undoes
 * these steps in reverse, so the two must change together.
 */
#include "engine/render/ObjectRect.h"

#include <cmath>

#include "engine/GameObject.h"

namespace {
constexpr float DegreesToRadians = 3.14159265358979f / 180.f;

float Cosine(float degrees) { return std::cos(degrees * DegreesToRadians); }
}  // namespace

ObjectRect ObjectRect::Of(const GameObject& object) {
    ObjectRect rect;
    const Vector3 position = object.Position();
    const Vector3 scale = object.LossyScale();
    const Vector3 euler = object.EulerAngles();
    const float turnY = Cosine(euler.y);
    const float turnX = Cosine(euler.x);
    rect.centre = {position.x, position.y};
    // Turned 60 degrees about y, a card keeps half its width. Signs are dropped here and go into
    // the mirror flags.
    rect.scaleX = std::fabs(scale.x) * std::fabs(turnY);
    rect.scaleY = std::fabs(scale.y) * std::fabs(turnX);
    rect.halfWidth = object.Width() / 2.f * rect.scaleX;
    rect.halfHeight = object.Height() / 2.f * rect.scaleY;
    rect.angle = std::fmod(euler.z, 360.f);
    // Two reversals cancel out: half a turn about both x and y shows the front again.
    rect.seenFromBehind = (turnY < 0.f) != (turnX < 0.f);
    rect.mirrorX = (turnY < 0.f) != (scale.x < 0.f);
    rect.mirrorY = (turnX < 0.f) != (scale.y < 0.f);
    return rect;
}

Point ObjectRect::At(float u, float v) const { return Offset({u * halfWidth, v * halfHeight}); }

Point ObjectRect::Offset(Point offset) const {
    const float x = offset.x * (mirrorX ? -1.f : 1.f);
    const float y = offset.y * (mirrorY ? -1.f : 1.f);
    if (!IsTurned()) return {centre.x + x, centre.y + y};
    const float c = std::cos(angle * DegreesToRadians);
    const float s = std::sin(angle * DegreesToRadians);
    // Layout y grows downward, so at 90 degrees a point to the right, (x, 0), lands at centre.y -
    // x, above the centre.
    return {centre.x + x * c + y * s, centre.y - x * s + y * c};
}

Point ObjectRect::ToUnit(Point layout) const {
    float x = layout.x - centre.x;
    float y = layout.y - centre.y;
    if (IsTurned()) {
        const float c = std::cos(angle * DegreesToRadians);
        const float s = std::sin(angle * DegreesToRadians);
        const float unturnedX = x * c - y * s;
        y = x * s + y * c;
        x = unturnedX;
    }
    // Avoids dividing by an extent near zero; the infinite coordinates make Contains false.
    if (IsEmpty()) return {HUGE_VALF, HUGE_VALF};
    return {x / halfWidth * (mirrorX ? -1.f : 1.f), y / halfHeight * (mirrorY ? -1.f : 1.f)};
}

bool ObjectRect::Contains(Point layout) const {
    const Point unit = ToUnit(layout);
    return std::fabs(unit.x) <= 1.f && std::fabs(unit.y) <= 1.f;
}

ObjectRect ObjectRect::Inner(Point offset, float innerHalfWidth, float innerHalfHeight) const {
    ObjectRect inner = *this;
    inner.centre = Offset(offset);
    inner.halfWidth = innerHalfWidth;
    inner.halfHeight = innerHalfHeight;
    return inner;
}
