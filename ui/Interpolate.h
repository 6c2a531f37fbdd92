#pragma once
// Tweens of one element's scale, position or rotation, eased in and out over real time.
// Constructing a tween starts it at once on the scene's shared host; the element shows `from`
// immediately and exactly `to` at the end. A tween whose element is destroyed simply ends.
#include <memory>

#include "engine/AnimationCurve.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"

class GameObject;

class Interpolate {
public:
    enum class Property { Scale, Position, Eulers };

    // The value of a tween at progress `p` (0 to 1 and beyond), component by component.
    static Vector3 Blend(Vector3 from, Vector3 to, float p) { return from + (to - from) * p; }

    class Tween {
    public:
        RoutineHandle cr;
        AnimationCurve curve = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);

        bool isRunning() const { return cr.IsRunning(); }
        // Ends the tween where it stands.
        void Stop() { cr.Stop(); }

    protected:
        Tween() = default;
        void Begin(Property property, GameObject* element, Vector3 from, Vector3 to, float duration, bool local,
                   const AnimationCurve* progressCurve);
    };

    class Scale : public Tween {
    public:
        Scale(GameObject* element, Vector3 from, Vector3 to, float duration,
              const AnimationCurve* progressCurve = nullptr) {
            Begin(Property::Scale, element, from, to, duration, false, progressCurve);
        }
    };

    class Position : public Tween {
    public:
        Position(GameObject* element, Vector3 from, Vector3 to, float duration, bool local,
                 const AnimationCurve* progressCurve = nullptr) {
            Begin(Property::Position, element, from, to, duration, local, progressCurve);
        }
    };

    // Each angle is blended on its own: 350 to 10 degrees turns back through 180.
    class Eulers : public Tween {
    public:
        Eulers(GameObject* element, Vector3 from, Vector3 to, float duration, bool local,
               const AnimationCurve* progressCurve = nullptr) {
            Begin(Property::Eulers, element, from, to, duration, local, progressCurve);
        }
    };
};
