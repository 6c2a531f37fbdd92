/*
 * Runs the stored builder under the given parent, or logs and returns null without one.
 */
#include "engine/Prefab.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

GameObject* Prefab::Instantiate(GameObject* parent) const {
    if (!builder_) {
        Log::Warning("instantiate: the template is empty");
        return nullptr;
    }
    return builder_(parent);
}
