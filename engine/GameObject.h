#pragma once
// A screen object: name, parent and ordered children, own active flag, transform, components.
// Children and components are owned; destruction is deferred to the end of the frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

class Scene;

class GameObject : public Object {
public:
    // Made in the active scene as a root, or as the last child of `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Ends the object and its children at the end of the current frame.
    static void Destroy(GameObject* object);
    // Moves a root object out of its scene so that scene changes keep it.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    GameObject* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    GameObject* Child(size_t index) const;
    // Relative path of child names, "Panel/Text"; inactive children are found too.
    GameObject* Find(std::string_view path) const;
    // Moves this object (with its children) under `parent`, or to the scene root for nullptr.
    void SetParent(GameObject* parent);
    size_t SiblingIndex() const;
    // "Root/Panel/Text", for log lines and tests.
    std::string Path() const;
    Scene* GetScene() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    // Transform, in layout pixels of the 1280 x 720 landscape canvas: x to the right, y downwards,
    // the origin at the canvas's top-left corner. An object's position is the centre of its
    // rectangle; a child's local position is relative to its parent's centre. Positions compose by
    // the parents' scales, rotations by adding angles.
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position) { localPosition_ = position; }
    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale) { localScale_ = scale; }
    Vector3 LossyScale() const;
    Vector3 LocalEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vector3 angles) { localEuler_ = angles; }
    Vector3 EulerAngles() const;
    void SetEulerAngles(Vector3 angles);
    // Size of the object's rectangle in layout pixels (width, height).
    float Width() const { return width_; }
    float Height() const { return height_; }
    void SetSize(float width, float height) {
        width_ = width;
        height_ = height;
    }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* own = GetComponent<T>()) return own;
        for (const auto& child : children_) {
            if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }

private:
    friend class Engine;
    friend class Scene;
    friend class SceneManager;

    explicit GameObject(std::string name) : name_(std::move(name)) {}
    void Attach(std::unique_ptr<Component> component);
    std::unique_ptr<GameObject> Detach();
    void Expire();
    static void CollectActive(GameObject& root, std::vector<GameObject*>& out);
    // Counts every change to which components are on active objects, and to their order
    // (SetActive, Attach, Detach), so that the engine can keep one frame's list for the next.
    static void HierarchyChanged() { ++hierarchyVersion_; }
    static inline uint64_t hierarchyVersion_ = 1;
    // Lifecycle calls for a subtree that has just become active (or was built while deferred).
    void ActivateTree();

    std::string name_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots only
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    Vector3 localPosition_;
    Vector3 localScale_ = Vector3::One();
    Vector3 localEuler_;
    float width_ = 0.f;
    float height_ = 0.f;
};
