/*
 * Builds two-key curves and evaluates any keyed curve by cubic Hermite interpolation between the
 * neighbouring keys. Keys must be in ascending time order, as the search walks them from the
 * front.
 */
#include "engine/AnimationCurve.h"

#include <cstddef>

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    return AnimationCurve({{timeStart, valueStart, 0.f, 0.f}, {timeEnd, valueEnd, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float span = timeEnd - timeStart;
    // Equal times give a flat slope instead of a division by zero.
    const float slope = span == 0.f ? 0.f : (valueEnd - valueStart) / span;
    return AnimationCurve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    std::size_t next = 1;
    while (keys_[next].time < time) ++next;
    const CurveKey& a = keys_[next - 1];
    const CurveKey& b = keys_[next];
    const float span = b.time - a.time;
    if (span <= 0.f) return b.value;
    const float u = (time - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    // Tangents are slopes per unit of time, so `span` scales them to u. Linear from (0, 0) to (2,
    // 10) at time 1: 1.25 + 5 - 1.25 = 5.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}
