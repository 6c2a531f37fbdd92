/*
 * Walks the object trees depth first, the active scene before the persistent one, and calls the
 * visitor for a parent before its children. Each call carries the object's rectangle and the clip
 * in force, which enabled ScrollRects narrow on the way down. One Walk serves both scenes, so its
 * list of hidden check marks lasts for the whole pass.
 */
#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"

bool ClipRect::Contains(Point point) const {
    // Right and bottom are excluded, so a point on the border of two adjoining areas belongs to
    // one of them.
    return !enabled || (point.x >= left && point.x < right && point.y >= top && point.y < bottom);
}

ClipRect ClipRect::Narrowed(const ObjectRect& rect) const {
    float minX = rect.centre.x;
    float maxX = minX;
    float minY = rect.centre.y;
    float maxY = minY;
    // The clip is upright, so a turned rectangle is replaced by the box round its corners.
    for (Point corner : {rect.At(-1, -1), rect.At(1, -1), rect.At(1, 1), rect.At(-1, 1)}) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    ClipRect narrowed{true, minX, minY, maxX, maxY};
    if (enabled) {
        narrowed.left = std::max(left, minX);
        narrowed.top = std::max(top, minY);
        // Without overlap the result is empty rather than inverted: a clip of 0 to 100 and a
        // rectangle of 150 to 200 give left 150 and right 150, and Contains refuses every point.
        narrowed.right = std::max(narrowed.left, std::min(right, maxX));
        narrowed.bottom = std::max(narrowed.top, std::min(bottom, maxY));
    }
    return narrowed;
}

namespace {
struct Walk {
    const DrawOrder::Visitor& visit;
    std::vector<const GameObject*> hidden;  // check marks of toggles that are off

    void Visit(GameObject& object, const ClipRect& clip) {
        // Returning here leaves out the whole subtree, not just this object.
        if (!object.ActiveSelf() || object.IsDestroyed()) return;
        if (std::find(hidden.begin(), hidden.end(), &object) != hidden.end()) return;
        const ObjectRect rect = ObjectRect::Of(object);
        visit(object, rect, clip);
        if (object.ChildCount() == 0) return;
        if (auto* toggle = object.GetComponent<Toggle>(); toggle && toggle->Enabled() && !toggle->IsOn()) {
            // Must be noted before the loop below reaches the children, or the mark would already
            // have been visited.
            if (GameObject* graphic = toggle->graphic.Get()) hidden.push_back(graphic);
        }
        const auto* scroll = object.GetComponent<ScrollRect>();
        // The scroll area itself was visited with the outer clip; only its descendants get the
        // narrower one.
        const ClipRect inner = scroll && scroll->Enabled() ? clip.Narrowed(rect) : clip;
        for (size_t i = 0; i < object.ChildCount(); ++i) Visit(*object.Child(i), inner);
    }
};
}  // namespace

void DrawOrder::ForEach(SceneManager& scenes, const Visitor& visit) {
    Walk walk{visit, {}};
    for (Scene* scene : {&scenes.ActiveScene(), &scenes.Persistent()}) {
        for (size_t i = 0; i < scene->RootCount(); ++i) walk.Visit(*scene->Root(i), ClipRect{});
    }
}
