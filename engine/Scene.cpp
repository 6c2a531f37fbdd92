/*
 * Searches roots in order by exact name, skipping destroyed ones.
 */
#include "engine/Scene.h"

#include "engine/GameObject.h"

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Defaulted here, where GameObject is complete, as the unique_ptr members need.
Scene::~Scene() = default;

GameObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : roots_) {
        if (root->Name() == name && !root->IsDestroyed()) return root.get();
    }
    return nullptr;
}
