#pragma once
// A template of screen objects (a list row, a history line, a chip): a function that builds one
// copy under a parent. Scenes are built in code, so a template is code too; every Instantiate
// makes a fresh, fully wired copy.
#include <functional>
#include <string>

class GameObject;

class Prefab {
public:
    using Builder = std::function<GameObject*(GameObject* parent)>;

    Prefab() = default;
    explicit Prefab(Builder builder) : builder_(std::move(builder)) {}

    explicit operator bool() const { return static_cast<bool>(builder_); }
    // Nothing (with a log line) for an empty template.
    GameObject* Instantiate(GameObject* parent) const;

private:
    Builder builder_;
};
