#pragma once
// The main loop and the services every component reaches. One engine is current at a time
// (the game's, or a test's); components reach it through Engine::Current().
//
// One frame (Step): pending scene load -> time -> physics steps with their routine waits ->
// frame polls (input, network, storage callbacks) -> Start and Update -> routines -> render ->
// deferred destruction -> pending scene load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Input.h"
#include "engine/RoutineScheduler.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/platform/PicturePicker.h"

class StoredSettings;
class CredentialStore;
class HttpClient;
class Device;
class AudioBackend;
class Resources;
class GameObject;

struct Platform {
    std::unique_ptr<StoredSettings> settings;
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<Device> device;
    std::unique_ptr<AudioBackend> audio;
    std::unique_ptr<Resources> resources;
    // Optional: a platform without one answers every pick with a failure.
    std::unique_ptr<PicturePicker> picker;
};

class Engine {
public:
    explicit Engine(Platform platform);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame whose real duration was `realDeltaMicros`.
    void Step(int64_t realDeltaMicros);

    // Real microseconds from now until a frame has work to do: 0 while the screen is changing
    // (the renderer said so in the last frame) or something waits for the next frame or physics
    // step at once; the time to the earliest timed routine, requested wake or frame poll's due
    // time; NothingDue when only outside input can bring work.
    static constexpr int64_t NothingDue = INT64_MAX;
    int64_t MicrosUntilDue() const;
    // The renderer showed a new picture this frame, so the next one is due at once (an animation
    // runs at the display's rate and stops costing frames when the screen stands still).
    void NoteScreenChanged() { screenChanged_ = true; }
    // A component whose Update waits on time without a routine asks for a frame within
    // `micros` of real time from now.
    void WakeAfter(int64_t micros);

    TimeState& Clock() { return time_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneManager& Scenes() { return scenes_; }
    Input& GetInput() { return input_; }
    StoredSettings& Settings() { return *platform_.settings; }
    CredentialStore& Credentials() { return *platform_.credentials; }
    HttpClient& Http() { return *platform_.http; }
    Device& GetDevice() { return *platform_.device; }
    AudioBackend& Audio() { return *platform_.audio; }
    Resources& GetResources() { return *platform_.resources; }
    PicturePicker* Picker() { return platform_.picker.get(); }

    // "Root/Child/Grandchild" in the active scene, then among persistent objects.
    GameObject* FindObject(std::string_view path) { return scenes_.FindObject(path); }

    // Called once per frame before Update (network transports, HTTP, credential callbacks).
    // `dueIn`, when given, says in how many real microseconds the poll may have work again
    // (0: the next frame; NothingDue: only when outside input comes), as MicrosUntilDue asks.
    using PollId = int;
    PollId AddFramePoll(std::function<void()> poll, std::function<int64_t()> dueIn = {});
    void RemoveFramePoll(PollId id);
    void SetRenderer(std::function<void()> render) { render_ = std::move(render); }

    // The platform reports the application going to the background and back; every active
    // component hears it at once.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return paused_; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Lifecycle steps shared by activation, scene building and component creation.
    static void ActivateComponent(Component& component);
    static void DeactivateComponent(Component& component);
    static std::vector<Ref<Component>> Snapshot(const std::vector<std::unique_ptr<Component>>& components);

private:
    friend class GameObject;
    friend class SceneManager;

    void QueueDestroy(GameObject* object) { destroyQueue_.push_back(object); }
    void DestroyQueued();
    void RunPolls();
    void UpdateAll();
    void FixedUpdateAll();
    // The components of every active object, in hierarchy order.
    void CollectComponents(std::vector<Component*>& out);
    // frameComponents_ as CollectComponents would give it, collected again only when the
    // hierarchy has changed since.
    void CollectFrameComponents();
    // Whether a component of frameComponents_ is active and enabled now.
    bool Runs(const Component& component) const;
    void DestroyNow(GameObject& object);

    Platform platform_;
    TimeState time_;
    RoutineScheduler routines_{time_};
    SceneManager scenes_;
    Input input_;
    struct FramePoll {
        PollId id;
        std::function<void()> poll;
        std::function<int64_t()> dueIn;
    };
    std::vector<FramePoll> polls_;
    PollId nextPollId_ = 1;
    std::function<void()> render_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> frameComponents_;
    uint64_t frameComponentsVersion_ = 0;  // GameObject::hierarchyVersion_ when collected
    std::vector<GameObject*> collectedObjects_;  // CollectComponents' walk, kept to allocate once
    bool quitRequested_ = false;
    bool paused_ = false;
    bool screenChanged_ = false;  // in the frame that ran last
    int64_t wakeAt_ = NothingDue;  // real micros of the earliest WakeAfter
    Engine* previous_ = nullptr;
};
