/*
 * Runs a tween as a routine on the shared host. Begin copies all its settings into a TweenRun, so
 * the routine reads nothing from the Tween object; Run then advances the time, shapes it with the
 * curve and applies the blended value once a frame.
 */
#include "ui/Interpolate.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/CommonMono.h"

namespace {
struct TweenRun {
    Interpolate::Property property;
    Ref<GameObject> element;
    Vector3 from;
    Vector3 to;
    float duration;
    bool local;
    AnimationCurve curve;
    float t = 0.f;
    int64_t realTimeLastFrame = 0;
};

// `local` has no effect on scale, which is set as local scale in either case.
void Apply(const TweenRun& run, GameObject& element, Vector3 value) {
    switch (run.property) {
        case Interpolate::Property::Scale: element.SetLocalScale(value); break;
        case Interpolate::Property::Position:
            run.local ? element.SetLocalPosition(value) : element.SetPosition(value);
            break;
        case Interpolate::Property::Eulers:
            run.local ? element.SetLocalEulerAngles(value) : element.SetEulerAngles(value);
            break;
    }
}

Routine Run(TweenRun run) {
    const TimeState& clock = Engine::Current().Clock();
    run.t = 0.f;
    run.realTimeLastFrame = clock.RealMicros();
    for (;;) {
        GameObject* element = run.element.Get();
        if (!element) co_return;
        // Comes before the division below, so a duration of zero jumps straight to `to`. It also
        // ends on exactly `to` when the curve does not finish at 1.
        if (run.t >= run.duration) {
            Apply(run, *element, run.to);
            co_return;
        }
        const int64_t now = clock.RealMicros();
        run.t += static_cast<float>(static_cast<double>(now - run.realTimeLastFrame) / 1e6);
        run.realTimeLastFrame = now;
        // A late frame is capped: 0.25 s into a 0.2 s tween counts as 1, and the next frame
        // finishes it.
        const float progress = run.curve.Evaluate(std::min(run.t / run.duration, 1.f));
        Apply(run, *element, Interpolate::Blend(run.from, run.to, progress));
        co_await NextFrame{};
    }
}
}  // namespace

void Interpolate::Tween::Begin(Property property, GameObject* element, Vector3 from, Vector3 to, float duration,
                               bool local, const AnimationCurve* progressCurve) {
    if (progressCurve) curve = *progressCurve;
    cr = CommonMono::instance()->StartCoroutine(Run(TweenRun{property, element, from, to, duration, local, curve}));
}
