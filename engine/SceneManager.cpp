/*
 * Replaces the active scene in two stages: a load call only records a request, and
 * ApplyPendingLoad later carries it out through Switch. One request is held at a time, either a
 * name or a shared SceneLoad, so a later valid call replaces an earlier one.
 */
#include "engine/SceneManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

SceneManager::SceneManager()
    : active_(std::make_unique<Scene>("")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) const { return builders_.count(name) != 0; }

void SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("scene \"", name, "\" is not registered");
        return;
    }
    pending_ = name;
    pendingAsync_.reset();
}

std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    if (!IsRegistered(name)) {
        Log::Error("scene \"", name, "\" is not registered");
        load->isDone = true;
        return load;
    }
    // A background load finishes a frame later than a load at once.
    load->framesLeft = 1;
    pending_.clear();
    pendingAsync_ = load;
    return load;
}

void SceneManager::ApplyPendingLoad() {
    if (pendingAsync_) {
        // With framesLeft at 1, the first call lowers it to 0 and returns; the second call
        // switches.
        if (pendingAsync_->framesLeft-- > 0) return;
        // The request is taken out before Switch, so a load asked for while the new scene is built
        // or activated stays pending.
        auto load = std::move(pendingAsync_);
        Switch(load->name);
        load->isDone = true;
        return;
    }
    if (pending_.empty()) return;
    std::string name = std::move(pending_);
    pending_.clear();
    Switch(name);
}

void SceneManager::DestroyScene(Scene& scene) {
    Engine& engine = Engine::Current();
    while (scene.RootCount() > 0) engine.DestroyNow(*scene.Root(scene.RootCount() - 1));
}

void SceneManager::Switch(const std::string& name) {
    Engine& engine = Engine::Current();
    engine.DestroyQueued();
    DestroyScene(*active_);
    active_ = std::make_unique<Scene>(name);
    Scene& scene = *active_;
    scene.building_ = true;
    // Both load calls checked the name; operator[] on an unknown one would insert an empty
    // function, and calling that throws.
    builders_[name](scene);
    scene.building_ = false;
    // Activation can run code that changes the root list, so it walks a snapshot of references and
    // checks each one for null before use.
    std::vector<Ref<GameObject>> roots;
    for (size_t i = 0; i < scene.RootCount(); ++i) roots.emplace_back(scene.Root(i));
    for (auto& root : roots) {
        if (GameObject* object = root.Get(); object && object->ActiveSelf()) object->ActivateTree();
    }
    Log::Info("scene \"", name, "\" loaded");
}

GameObject* SceneManager::FindObject(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string rootName(path.substr(0, slash));
    // "A/B/C" gives root "A" and rest "B/C"; without a slash the rest is empty. If the active
    // scene's root lacks the rest, the persistent scene is still tried.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (const Scene* scene : {active_.get(), persistent_.get()}) {
        if (GameObject* root = scene->FindRoot(rootName)) {
            if (GameObject* found = root->Find(rest)) return found;
        }
    }
    return nullptr;
}
