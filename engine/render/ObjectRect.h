#pragma once
// Where an object's rectangle lies on the layout canvas: its centre, its half extents after the
// object's scale and foreshortening, and its turn about z. Turning about the vertical axis (y)
// narrows the rectangle by |cos y| (a card flip); past 90 degrees the object is seen from behind,
// mirrored. Turning about x does the same vertically. Positive angles about z turn the object
// counter-clockwise as seen on the screen.
#include "engine/render/Point.h"

class GameObject;

struct ObjectRect {
    Point centre;
    float halfWidth = 0.f;
    float halfHeight = 0.f;
    // The object's scale times its foreshortening, along its own x and y: how many layout pixels
    // one pixel of its unscaled rectangle covers.
    float scaleX = 1.f;
    float scaleY = 1.f;
    float angle = 0.f;  // degrees about z
    bool mirrorX = false;
    bool mirrorY = false;
    bool seenFromBehind = false;

    static ObjectRect Of(const GameObject& object);

    // The point at unit coordinates (u, v), -1 to 1 from the left and top edges to the right and
    // bottom ones of the unturned, unmirrored rectangle.
    Point At(float u, float v) const;
    // The unit coordinates of a layout point; outside -1 to 1 when the point is off the rectangle.
    Point ToUnit(Point layout) const;
    bool Contains(Point layout) const;
    // The point `offset` layout pixels from the centre along the rectangle's own (turned,
    // mirrored) axes.
    Point Offset(Point offset) const;
    // A rectangle of the given half extents centred `offset` from this one's centre along its own
    // axes, turned and mirrored with it (a label inside a box).
    ObjectRect Inner(Point offset, float innerHalfWidth, float innerHalfHeight) const;
    // Too thin to draw or to hit (a card edge-on, a zero-size object).
    bool IsEmpty() const { return halfWidth < 0.01f || halfHeight < 0.01f; }
    bool IsTurned() const { return angle != 0.f; }
};
