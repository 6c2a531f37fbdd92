#pragma once
// Runs an engine with test doubles on a manual clock: step frames, advance seconds, click
// buttons and press the back key, find objects and components by path. No window, no sleeping.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

class MemorySettings;
class FakeCredentialStore;
class FakeHttpClient;
class FakeDevice;
class FakePicturePicker;
class RecordingAudioBackend;

class HeadlessDriver {
public:
    static constexpr int64_t FrameMicros = 16'667;  // 60 frames a second

    HeadlessDriver();
    ~HeadlessDriver();

    Engine& GetEngine() { return *engine_; }
    MemorySettings& Settings() { return *settings_; }
    FakeCredentialStore& Credentials() { return *credentials_; }
    FakeHttpClient& Http() { return *http_; }
    FakeDevice& Device() { return *device_; }
    RecordingAudioBackend& Audio() { return *audio_; }
    MemoryResources& Resources() { return *resources_; }
    FakePicturePicker& Picker() { return *picker_; }

    void StepFrame(int64_t micros = FrameMicros);
    void StepFrames(int count, int64_t micros = FrameMicros);
    // Frames of 1/60 s (the last one shorter) until `seconds` of real time have passed.
    void AdvanceSeconds(double seconds);

    // Registers nothing: loads a registered scene and runs the frame that switches to it.
    void LoadScene(const std::string& name);

    GameObject* Find(const std::string& path);
    template <typename T>
    T* FindComponent(const std::string& path) {
        GameObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Presses the Button (or Toggle) at `path`; false when missing, inactive or not interactable.
    bool Click(const std::string& path);
    // Holds the back key for one frame, then releases it for one frame.
    void PressBack();
    void HoldBack(int frames);

private:
    MemorySettings* settings_;
    FakeCredentialStore* credentials_;
    FakeHttpClient* http_;
    FakeDevice* device_;
    RecordingAudioBackend* audio_;
    MemoryResources* resources_;
    FakePicturePicker* picker_;
    std::unique_ptr<Engine> engine_;
};
