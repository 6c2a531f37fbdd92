#pragma once
// A progress curve of Hermite keys (time, value, tangents), evaluated like an engine's animation
// curve: held at the first and last key's values outside the keys.
#include <vector>

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {}

    // Two keys with flat tangents: for u in [0, 1] the value is 3u^2 - 2u^3.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;
    const std::vector<CurveKey>& Keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};
