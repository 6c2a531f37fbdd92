#pragma once
// The objects the screen shows, in drawing order: the active scene's roots, then the persistent
// ones; each object before its children (children are drawn over their parent) and later siblings
// over earlier ones. Inactive and destroyed objects are skipped with everything under them, and so
// is a toggle's check-mark graphic while the toggle is off. What lies under a scroll view is
// clipped to the scroll view's rectangle. Drawing and pointer hits both walk this order.
#include <functional>

#include "engine/render/ObjectRect.h"

class GameObject;
class SceneManager;

struct ClipRect {
    bool enabled = false;
    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;

    bool Contains(Point point) const;
    // The part of this clip that also lies in the bounds of `rect`.
    ClipRect Narrowed(const ObjectRect& rect) const;
};

class DrawOrder {
public:
    using Visitor = std::function<void(GameObject& object, const ObjectRect& rect, const ClipRect& clip)>;
    static void ForEach(SceneManager& scenes, const Visitor& visit);
};
