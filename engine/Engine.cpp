/*
 * Step runs one frame: fixed steps, then input and service polls, updates, waiting routines and
 * rendering, with queued destruction near the end so that the raw component pointers in the
 * frame's list stay usable until then. That list is rebuilt only when the hierarchy version has
 * changed, and components are tested again before their turn because hooks can disable them
 * midway. Between frames, MicrosUntilDue tells how long the next one can wait. A new engine
 * becomes the current one and its destructor restores the previous, so nested engines must end in
 * reverse order.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PicturePicker.h"
#include "engine/platform/StoredSettings.h"

namespace {
Engine* current = nullptr;
// HTTP transfers have no wake-up of their own: their answers are looked for this often.
constexpr int64_t PendingTransferMicros = 10'000;
}  // namespace

Engine::Engine(Platform platform) : platform_(std::move(platform)), previous_(current) {
    // Tests the member because the parameter has been moved from. The picker is left out, as it is
    // optional and Step checks it before use.
    assert(platform_.settings && platform_.credentials && platform_.http && platform_.device && platform_.audio && platform_.resources);
    current = this;
}

Engine::~Engine() {
    // Objects go first, while the services their OnDestroy may use still exist.
    scenes_.DestroyScene(scenes_.ActiveScene());
    scenes_.DestroyScene(scenes_.Persistent());
    // Restored last, because stopping a component's routines goes through Current().
    current = previous_;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

void Engine::ActivateComponent(Component& component) {
    component.RunAwake();
    // Awake may have deactivated its own object, so the state is read again afterwards.
    if (component.gameObject().ActiveInHierarchy()) component.RunEnable();
}

void Engine::DeactivateComponent(Component& component) {
    component.RunDisable();
    // Comes after OnDisable, so a routine started by that hook is stopped as well.
    component.StopAllCoroutines();
}

// Hooks may change the component list while it is being walked, so callers loop over this copy and
// test each reference before use.
std::vector<Ref<Component>> Engine::Snapshot(const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Ref<Component>> refs;
    refs.reserve(components.size());
    for (const auto& component : components) refs.emplace_back(component.get());
    return refs;
}

Engine::PollId Engine::AddFramePoll(std::function<void()> poll, std::function<int64_t()> dueIn) {
    polls_.push_back({nextPollId_, std::move(poll), std::move(dueIn)});
    return nextPollId_++;
}

void Engine::RemoveFramePoll(PollId id) {
    for (auto& entry : polls_) {
        if (entry.id == id) {
            // erased after the polls of this frame
            entry.poll = nullptr;
            entry.dueIn = nullptr;
        }
    }
}

void Engine::RunPolls() {
    for (size_t i = 0; i < polls_.size(); ++i) {
        // A poll may add entries, which can move the vector, or remove itself, which clears the
        // stored function. Calling a copy and looping by index survives both.
        if (auto poll = polls_[i].poll) poll();
    }
    std::erase_if(polls_, [](const FramePoll& entry) { return !entry.poll; });
}

void Engine::WakeAfter(int64_t micros) {
    // The earliest request wins, and a negative delay counts as now.
    wakeAt_ = std::min(wakeAt_, time_.RealMicros() + std::max<int64_t>(0, micros));
}

int64_t Engine::MicrosUntilDue() const {
    if (screenChanged_ || input_.GetBackKey() || scenes_.HasPendingLoad() ||
        frameComponentsVersion_ != GameObject::hierarchyVersion_) {
        return 0;
    }
    int64_t due = routines_.MicrosUntilDue();
    // NothingDue is a marker and not a time, so it must not have the clock subtracted from it.
    if (wakeAt_ != NothingDue) due = std::min(due, std::max<int64_t>(0, wakeAt_ - time_.RealMicros()));
    if (platform_.http->Pending() > 0) due = std::min(due, PendingTransferMicros);
    for (const FramePoll& entry : polls_) {
        if (entry.dueIn) due = std::min(due, std::max<int64_t>(0, entry.dueIn()));
    }
    return due;
}

void Engine::CollectComponents(std::vector<Component*>& out) {
    out.clear();
    collectedObjects_.clear();
    for (Scene* scene : {&scenes_.Persistent(), &scenes_.ActiveScene()}) {
        for (size_t i = 0; i < scene->RootCount(); ++i) GameObject::CollectActive(*scene->Root(i), collectedObjects_);
    }
    for (GameObject* object : collectedObjects_) {
        for (const auto& component : object->Components()) out.push_back(component.get());
    }
}

void Engine::CollectFrameComponents() {
    if (frameComponentsVersion_ == GameObject::hierarchyVersion_) return;
    CollectComponents(frameComponents_);
    frameComponentsVersion_ = GameObject::hierarchyVersion_;
}

bool Engine::Runs(const Component& component) const {
    // While the hierarchy is as collected, every listed object is still active in it.
    if (!component.enabled_) return false;
    return frameComponentsVersion_ == GameObject::hierarchyVersion_ || component.gameObject_->ActiveInHierarchy();
}

void Engine::FixedUpdateAll() {
    // Destruction is deferred to the end of the frame, so the collected pointers stay valid.
    CollectFrameComponents();
    for (Component* component : frameComponents_) {
        if (!Runs(*component)) continue;
        component->RunStart();
        component->FixedUpdate();
    }
}

void Engine::UpdateAll() {
    CollectFrameComponents();
    for (Component* component : frameComponents_) {
        // Start runs for the whole list before the first Update, so an Update can rely on what
        // other components set up in Start.
        if (Runs(*component)) component->RunStart();
    }
    for (Component* component : frameComponents_) {
        // A component enabled after its turn in the first pass has not started yet, so it waits
        // for a later pass.
        if (Runs(*component) && component->started_) component->Update();
    }
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // May be reported from inside a frame's updates, so it must not reuse the frame's list.
    std::vector<Component*> active;
    CollectComponents(active);
    std::vector<Ref<Component>> listeners(active.begin(), active.end());
    for (auto& component : listeners) {
        if (component && component->IsActiveAndEnabled()) component->OnApplicationPause(paused);
    }
}

void Engine::DestroyNow(GameObject& object) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> pending{&object};
    while (!pending.empty()) {
        GameObject* next = pending.back();
        pending.pop_back();
        subtree.push_back(next);
        for (auto& child : next->children_) pending.push_back(child.get());
    }
    // The whole subtree is disabled before the first OnDestroy runs.
    for (GameObject* member : subtree) {
        member->destroyed_ = true;
        for (auto& component : Snapshot(member->Components())) {
            if (component) DeactivateComponent(*component.Get());
        }
    }
    for (GameObject* member : subtree) {
        for (auto& component : Snapshot(member->Components())) {
            if (!component) continue;
            component->StopAllCoroutines();
            // A component whose Awake never ran gets no OnDestroy.
            if (component->awoken_) component->OnDestroy();
        }
    }
    object.Expire();
    auto owned = object.Detach();
}

void Engine::DestroyQueued() {
    // OnDestroy may queue further objects, so the queue is swapped out before it is walked and the
    // loop repeats until none are left.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue;
        queue.swap(destroyQueue_);
        // An object whose parent is also queued goes with the parent.
        std::vector<Ref<GameObject>> refs(queue.begin(), queue.end());
        for (auto& ref : refs) {
            if (GameObject* object = ref.Get()) DestroyNow(*object);
        }
    }
}

void Engine::Step(int64_t realDeltaMicros) {
    scenes_.ApplyPendingLoad();
    time_.BeginFrame(realDeltaMicros);
    // Cleared before the updates, so a change made during this frame still asks for another one.
    screenChanged_ = false;
    // This frame answers the wake-up; clearing it before the polls lets them request a new one.
    if (wakeAt_ <= time_.RealMicros()) wakeAt_ = NothingDue;
    while (time_.NextFixedStep()) {
        FixedUpdateAll();
        routines_.ResumePhysicsWaits();
    }
    input_.BeginFrame();
    RunPolls();
    platform_.credentials->Poll();
    platform_.http->Poll();
    if (platform_.picker) platform_.picker->Poll();
    UpdateAll();
    routines_.ResumeFrameWaits();
    if (render_) render_();
    DestroyQueued();
    // Picks up a load requested during this frame, after rendering and destruction are done; the
    // call at the top takes those made between frames.
    scenes_.ApplyPendingLoad();
}
