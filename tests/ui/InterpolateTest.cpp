/*
 * Tests the tweens that move, scale or turn an element, by stepping a headless engine through
 * exact microsecond frames and reading the transform. A tween with a positive duration applies its
 * start value on construction, follows an eased curve, and reports that it has finished only after
 * the end value is set. The remaining cases cover zero duration, a stopped clock, an early stop
 * and a destroyed element.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/Interpolate.h"

namespace {
TEST(Interpolate, DefaultCurveIsSmoothStepHeldAtOnePastTheEnd) {
    HeadlessDriver driver;
    const AnimationCurve curve = Interpolate::Scale(GameObject::Create("E"), {}, {}, 0.f).curve;
    struct Case { float u; float p; };
    // Smoothstep is u * u * (3 - 2u): for u = 0.25 that is 0.0625 * 2.5 = 0.15625. Outside 0 to 1
    // the nearer end value is held.
    for (Case c : {Case{0.f, 0.f}, Case{0.25f, 0.15625f}, Case{0.5f, 0.5f}, Case{0.75f, 0.84375f}, Case{1.f, 1.f},
                   Case{1.5f, 1.f}, Case{-1.f, 0.f}}) {
        EXPECT_NEAR(curve.Evaluate(c.u), c.p, 1e-6) << "u=" << c.u;
    }
}

TEST(Interpolate, StartValueAtOnceEndValueExactlyThenDone) {
    HeadlessDriver driver;
    GameObject* element = GameObject::Create("Card");
    Interpolate::Position tween(element, {0, 0, 0}, {100, 50, 0}, 0.5f, false);
    EXPECT_EQ(element->Position(), (Vector3{0, 0, 0}));
    EXPECT_TRUE(tween.isRunning());
    driver.StepFrame(250'000);
    EXPECT_NEAR(element->Position().x, 50.f, 1e-3);
    driver.StepFrame(250'001);  // t passes the duration: the curve is held at 1
    EXPECT_EQ(element->Position(), (Vector3{100, 50, 0}));
    EXPECT_TRUE(tween.isRunning());
    driver.StepFrame();  // the end value is set once more and the routine ends
    EXPECT_FALSE(tween.isRunning());
    EXPECT_EQ(element->Position(), (Vector3{100, 50, 0}));
}

TEST(Interpolate, ZeroDurationSetsTheEndValueAtOnce) {
    HeadlessDriver driver;
    GameObject* element = GameObject::Create("Panel");
    Interpolate::Scale tween(element, Vector3::Zero(), Vector3::One(), 0.f);
    EXPECT_EQ(element->LocalScale(), Vector3::One());
    EXPECT_FALSE(tween.isRunning());
}

TEST(Interpolate, AnglesBlendOneByOneAndRunOnRealTime) {
    HeadlessDriver driver;
    GameObject* element = GameObject::Create("Card");
    Time::SetTimeScale(0.f);
    Interpolate::Eulers tween(element, {0, 350, 0}, {0, 10, 0}, 1.f, true);
    // The tween advances although the time scale is 0. Angles blend as plain numbers, so halfway
    // from 350 to 10 is 180, not the 0 a shortest turn would pass.
    driver.StepFrame(500'000);
    EXPECT_NEAR(element->LocalEulerAngles().y, 180.f, 1e-3);
    driver.StepFrames(2, 500'001);
    EXPECT_EQ(element->LocalEulerAngles().y, 10.f);
}

TEST(Interpolate, StopLeavesTheElementWhereItStandsAndDestroyedElementsEndTheTween) {
    HeadlessDriver driver;
    GameObject* element = GameObject::Create("Chip");
    Interpolate::Position tween(element, {0, 0, 0}, {10, 0, 0}, 1.f, true);
    driver.StepFrame(500'000);
    tween.Stop();
    driver.StepFrames(3, 500'000);
    EXPECT_NEAR(element->LocalPosition().x, 5.f, 1e-3);
    EXPECT_FALSE(tween.isRunning());

    Interpolate::Scale second(element, Vector3::Zero(), Vector3::One(), 1.f);
    // The target goes away while the tween is running, so the routine has to end by itself.
    GameObject::Destroy(element);
    driver.StepFrames(2);
    EXPECT_FALSE(second.isRunning());
}
}  // namespace
