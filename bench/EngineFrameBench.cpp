// Cost of one headless frame with 1,000 active objects, 100 running tweens and 100 running
// routines (each with a component that updates every frame).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/Interpolate.h"

namespace {
// Changes its object's rotation on every update, so a frame has real transform changes to carry
// and not just empty calls.
class Spinner : public Component {
protected:
    void Update() override {
        Vector3 angles = gameObject().LocalEulerAngles();
        angles.z += 1.f;
        gameObject().SetLocalEulerAngles(angles);
    }
};

// Never ends: it counts once per frame and waits for the next. It holds the counter by reference,
// so the counter must be alive whenever the routine resumes.
Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame{};
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    HeadlessDriver driver;
    std::vector<GameObject*> objects;
    GameObject* root = GameObject::Create("Root");
    for (int i = 0; i < 1000; ++i) {
        // Ten objects under the root, the other 990 spread below those ten: object 437 goes under
        // object 7.
        GameObject* parent = i < 10 ? root : objects[static_cast<size_t>(i % 10)];
        GameObject* object = GameObject::Create("Object", parent);
        if (i % 4 == 0) object->AddComponent<Spinner>();
        objects.push_back(object);
    }
    int ticks = 0;
    // Adds to the 250 spinners from above, so 25 of these objects carry two and the scene has 350.
    for (int i = 0; i < 100; ++i) objects[static_cast<size_t>(i)]->AddComponent<Spinner>()->StartCoroutine(Ticker(ticks));
    std::vector<Interpolate::Position> tweens;
    tweens.reserve(100);
    auto restartTweens = [&] {
        tweens.clear();
        for (int i = 0; i < 100; ++i) {
            tweens.emplace_back(objects[static_cast<size_t>(500 + i)], Vector3{0, 0, 0}, Vector3{100, 100, 0}, 3600.f, true);
        }
    };
    restartTweens();
    // One untimed frame, so that first-frame work stays out of the result.
    driver.StepFrame();
    for (auto _ : state) {
        driver.StepFrame();
    }
    state.counters["routines"] = static_cast<double>(driver.GetEngine().Routines().RunningCount());
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
