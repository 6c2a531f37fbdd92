#pragma once
// Behaviour attached to a screen object. The engine drives the lifecycle hooks; overrides never
// need to call a base version.
#include "engine/Object.h"
#include "engine/Routine.h"

class GameObject;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Runs the first step at once. Refused (with a log line) while the object is inactive,
    // because deactivation is what stops routines.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle& handle);
    void StopAllCoroutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false); see Engine::SetApplicationPaused.
    virtual void OnApplicationPause(bool /*pauseStatus*/) {}

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;

    void RunAwake();
    void RunEnable();
    void RunDisable();
    void RunStart();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;
    int routineCount_ = 0;
};
