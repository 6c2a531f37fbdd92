/*
 * Each lifecycle hook is called through a guard flag, so Awake and Start run once and OnEnable and
 * OnDisable take turns, however often activation and SetEnabled overlap.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Until Awake has run and the object is active only the flag changes; RunEnable reads it on
    // activation.
    if (!gameObject_->ActiveInHierarchy() || !awoken_) return;
    if (enabled) {
        RunEnable();
    } else {
        RunDisable();
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && gameObject_->ActiveInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (!gameObject_->ActiveInHierarchy() || gameObject_->IsDestroyed()) {
        Log::Warning("routine not started: object \"", gameObject_->Name(), "\" is inactive");
        return {};
    }
    return Engine::Current().Routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle& handle) { handle.Stop(); }

void Component::StopAllCoroutines() { Engine::Current().Routines().StopAll(*this); }

void Component::RunAwake() {
    if (awoken_) return;
    awoken_ = true;
    Awake();
}

void Component::RunEnable() {
    if (enableNotified_ || !enabled_) return;
    // Set before the hook, so a SetEnabled(false) made inside OnEnable still reaches OnDisable.
    enableNotified_ = true;
    OnEnable();
}

void Component::RunDisable() {
    if (!enableNotified_) return;
    enableNotified_ = false;
    OnDisable();
}

void Component::RunStart() {
    if (started_) return;
    started_ = true;
    Start();
}
