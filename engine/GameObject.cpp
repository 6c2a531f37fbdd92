/*
 * Keeps the tree of screen objects, in which a parent, or the scene for a root, owns each object
 * through a unique_ptr; moving one means taking that pointer out with Detach and pushing it into
 * another list. SetActive and SetParent compare ActiveInHierarchy before and after, and run
 * lifecycle calls over the subtree only if the answer changed. While the object's scene is being
 * built those calls are held back, and ActivateTree makes them afterwards. Destroy only marks and
 * queues an object, so its pointer outlives the call.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {
bool LifecycleDeferred(const GameObject& object) {
    const Scene* scene = object.GetScene();
    return scene && scene->Building();
}

// The root and every descendant reached through children whose own flag is on, parents first:
// the objects whose activity in the hierarchy follows the root's. Held by reference, because the
// lifecycle calls made on them may destroy or move any of them.
std::vector<Ref<GameObject>> FollowingSubtree(GameObject& root) {
    std::vector<Ref<GameObject>> objects;
    // The root's own flag is not tested, because RunDeactivation starts from a root that may just
    // have been switched off.
    std::vector<GameObject*> pending{&root};
    while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        objects.emplace_back(object);
        // Pushed last to first, since the stack pops from the back: with children A and B, A and
        // its whole subtree are listed before B.
        for (size_t i = object->ChildCount(); i-- > 0;) {
            if (object->Child(i)->ActiveSelf()) pending.push_back(object->Child(i));
        }
    }
    return objects;
}

// Awake and OnEnable of every object that is now active in the hierarchy.
void RunActivation(GameObject& root) {
    for (auto& ref : FollowingSubtree(root)) {
        GameObject* object = ref.Get();
        // Checked again for each object, as a callback on an earlier one may have destroyed it or
        // switched it off.
        if (!object || !object->ActiveInHierarchy() || object->IsDestroyed()) continue;
        for (auto& component : Engine::Snapshot(object->Components())) {
            if (!component || !object->ActiveInHierarchy()) continue;
            Engine::ActivateComponent(*component.Get());
        }
    }
}

// OnDisable of every object that is no longer active in the hierarchy; their routines stop.
void RunDeactivation(GameObject& root) {
    for (auto& ref : FollowingSubtree(root)) {
        GameObject* object = ref.Get();
        // Skips an object that an earlier callback has made active again.
        if (!object || object->ActiveInHierarchy()) continue;
        for (auto& component : Engine::Snapshot(object->Components())) {
            if (component) Engine::DeactivateComponent(*component.Get());
        }
    }
}
}  // namespace

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // The constructor is private, so make_unique cannot reach it.
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(object));
    } else {
        Scene& scene = Engine::Current().Scenes().ActiveScene();
        raw->scene_ = &scene;
        scene.roots_.push_back(std::move(object));
    }
    return raw;
}

GameObject::~GameObject() = default;

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroyed_) return;
    // Marked at once, so a second call does not queue the object twice and Find stops returning
    // it. The children's own flags stay unset.
    object->destroyed_ = true;
    Engine::Current().QueueDestroy(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->parent_) {
        Log::Warning("DontDestroyOnLoad needs a root object; \"", object->Path(), "\" has a parent");
        return;
    }
    Scene& persistent = Engine::Current().Scenes().Persistent();
    if (object->scene_ == &persistent) return;
    // Only the root's scene_ changes, since descendants find their scene through it. It is set
    // after Detach, which clears it.
    auto owned = object->Detach();
    object->scene_ = &persistent;
    persistent.roots_.push_back(std::move(owned));
}

GameObject* GameObject::Child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

// For "Panel/Text" the first pass looks for "Panel" and leaves "Text", the second finds "Text" and
// leaves nothing. An empty path gives this object. Among children of the same name the first one
// not destroyed is taken, with no return to a later one if the rest of the path fails.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == name && !child->destroyed_) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<GameObject*>(current);
}

// The object must be in its parent's or scene's list. The caller receives sole ownership and has
// to store the pointer, because dropping it deletes the object with its subtree.
std::unique_ptr<GameObject> GameObject::Detach() {
    std::vector<std::unique_ptr<GameObject>>& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& o) { return o.get() == this; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    // Every move and every removal passes here.
    HierarchyChanged();
    parent_ = nullptr;
    scene_ = nullptr;
    return owned;
}

void GameObject::SetParent(GameObject* parent) {
    // A null parent_ alone does not prove the object is placed: a root already in a scene stays
    // put, while one without a scene goes on to get one.
    if (parent == parent_ && (parent || scene_)) return;
    // Starts at the new parent itself, so an object cannot become its own parent either. A cycle
    // would cut the subtree off from its scene and make the walks up to the root endless.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Warning("cannot make \"", Path(), "\" a child of its own descendant");
            return;
        }
    }
    // Activity and scene are both read through the parent links, so they must be taken before
    // Detach clears them. Local position, scale and angles are kept, so the place on the canvas
    // may change with the parent.
    const bool wasActive = ActiveInHierarchy();
    Scene* targetScene = parent ? nullptr : GetScene();
    auto owned = Detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        scene_ = targetScene ? targetScene : &Engine::Current().Scenes().ActiveScene();
        scene_->roots_.push_back(std::move(owned));
    }
    const bool nowActive = ActiveInHierarchy();
    if (wasActive == nowActive || LifecycleDeferred(*this)) return;
    if (nowActive) {
        RunActivation(*this);
    } else {
        RunDeactivation(*this);
    }
}

size_t GameObject::SiblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return 0;
}

std::string GameObject::Path() const { return parent_ ? parent_->Path() + "/" + name_ : name_; }

Scene* GameObject::GetScene() const {
    const GameObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->scene_;
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* object = this; object; object = object->parent_) {
        if (!object->activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    HierarchyChanged();
    // Under an inactive parent only the flag changes; the callbacks run when that parent becomes
    // active.
    if (wasActive == ActiveInHierarchy() || LifecycleDeferred(*this)) return;
    if (active) {
        RunActivation(*this);
    } else {
        RunDeactivation(*this);
    }
}

void GameObject::ActivateTree() { RunActivation(*this); }

Vector3 GameObject::LossyScale() const {
    return parent_ ? Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 GameObject::Position() const {
    if (!parent_) return localPosition_;
    // A parent at x 100 with scale 2 puts a child with local x 10 at 120. Rotation does not move
    // children.
    return parent_->Position() + Scale(parent_->LossyScale(), localPosition_);
}

void GameObject::SetPosition(Vector3 position) {
    if (!parent_) {
        localPosition_ = position;
        return;
    }
    const Vector3 offset = position - parent_->Position();
    const Vector3 scale = parent_->LossyScale();
    // Undoes Position: 130 under that same parent gives (130 - 100) / 2 = 15. On an axis scaled to
    // 0 no local value could move the object, so 0 is stored instead of dividing by zero.
    auto divide = [](float value, float by) { return by == 0.f ? 0.f : value / by; };
    localPosition_ = {divide(offset.x, scale.x), divide(offset.y, scale.y), divide(offset.z, scale.z)};
}

Vector3 GameObject::EulerAngles() const {
    return parent_ ? parent_->EulerAngles() + localEuler_ : localEuler_;
}

void GameObject::SetEulerAngles(Vector3 angles) {
    localEuler_ = parent_ ? angles - parent_->EulerAngles() : angles;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry are set before activation, so the component's callbacks can
    // already reach their object. On an inactive object activation waits for RunActivation.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    HierarchyChanged();
    if (ActiveInHierarchy() && !destroyed_ && !LifecycleDeferred(*this)) Engine::ActivateComponent(*raw);
}

void GameObject::Expire() {
    // Covers the whole subtree: components before their object, and the object before its
    // children.
    for (auto& component : components_) component->Expire();
    Object::Expire();
    for (auto& child : children_) child->Expire();
}

void GameObject::CollectActive(GameObject& root, std::vector<GameObject*>& out) {
    // An inactive object hides its whole subtree. Flags above `root` are not looked at, so the
    // result matches ActiveInHierarchy only if its ancestors are active.
    if (!root.activeSelf_) return;
    out.push_back(&root);
    for (auto& child : root.children_) CollectActive(*child, out);
}
