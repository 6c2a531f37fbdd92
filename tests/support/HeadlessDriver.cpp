/*
 * Builds an engine on in-memory platform parts and drives it by hand. Time moves only when a
 * method here steps the engine, so a test sets up the fakes, steps frames and then looks at the
 * result.
 */
#include "tests/support/HeadlessDriver.h"

#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/support/FakeCredentialStore.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakePicturePicker.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/RecordingAudioBackend.h"

HeadlessDriver::HeadlessDriver() {
    Platform platform;
    auto settings = std::make_unique<MemorySettings>();
    auto credentials = std::make_unique<FakeCredentialStore>();
    auto http = std::make_unique<FakeHttpClient>();
    auto device = std::make_unique<FakeDevice>();
    auto audio = std::make_unique<RecordingAudioBackend>();
    auto resources = std::make_unique<MemoryResources>();
    auto picker = std::make_unique<FakePicturePicker>();
    // The raw pointers are taken before the moves below empty the unique_ptrs. Ownership goes to
    // the platform and on to the engine, so they must not be used once the engine is gone.
    settings_ = settings.get();
    credentials_ = credentials.get();
    http_ = http.get();
    device_ = device.get();
    audio_ = audio.get();
    resources_ = resources.get();
    picker_ = picker.get();
    platform.settings = std::move(settings);
    platform.credentials = std::move(credentials);
    platform.http = std::move(http);
    platform.device = std::move(device);
    platform.audio = std::move(audio);
    platform.resources = std::move(resources);
    platform.picker = std::move(picker);
    engine_ = std::make_unique<Engine>(std::move(platform));
}

HeadlessDriver::~HeadlessDriver() = default;

void HeadlessDriver::StepFrame(int64_t micros) { engine_->Step(micros); }

void HeadlessDriver::StepFrames(int count, int64_t micros) {
    for (int i = 0; i < count; ++i) engine_->Step(micros);
}

void HeadlessDriver::AdvanceSeconds(double seconds) {
    int64_t left = SecondsToMicros(seconds);
    while (left > 0) {
        // With 50,000 microseconds left the steps are 16,667, 16,667 and 16,666, so the total is
        // exact. Zero or negative time runs no frame.
        const int64_t step = left < FrameMicros ? left : FrameMicros;
        engine_->Step(step);
        left -= step;
    }
}

void HeadlessDriver::LoadScene(const std::string& name) {
    engine_->Scenes().LoadScene(name);
    StepFrame();
}

GameObject* HeadlessDriver::Find(const std::string& path) { return engine_->FindObject(path); }

bool HeadlessDriver::Click(const std::string& path) {
    GameObject* object = Find(path);
    if (!object) {
        Log::Warning("test click: no object at ", path);
        return false;
    }
    // A Button wins when the object has both components. Press() decides the result, and no frame
    // is stepped here, so work left for the next frame needs a StepFrame() after the click.
    if (auto* button = object->GetComponent<Button>()) return button->Press();
    if (auto* toggle = object->GetComponent<Toggle>()) return toggle->Press();
    Log::Warning("test click: nothing to press at ", path);
    return false;
}

void HeadlessDriver::PressBack() { HoldBack(1); }

// Takes `frames` + 1 steps: the key is down for the first `frames`, and the last one lets the
// engine see it released.
void HeadlessDriver::HoldBack(int frames) {
    engine_->GetInput().SetBackKeyHeld(true);
    StepFrames(frames);
    engine_->GetInput().SetBackKeyHeld(false);
    StepFrame();
}
