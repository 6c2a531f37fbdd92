#pragma once
// Scenes are registered by name with a builder function and loaded at once or in the background.
// A load takes effect at the end of the frame that asked for it (or before the next frame when
// asked between frames): every object of the old scene is destroyed except the persistent ones.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Scene.h"

class GameObject;

// Progress of a background load; done once the new scene has replaced the old one.
struct SceneLoad {
    std::string name;
    bool isDone = false;
    int framesLeft = 0;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    void Register(const std::string& name, Builder builder);
    bool IsRegistered(const std::string& name) const;

    void LoadScene(const std::string& name);
    std::shared_ptr<const SceneLoad> LoadSceneAsync(const std::string& name);

    Scene& ActiveScene() { return *active_; }
    Scene& Persistent() { return *persistent_; }
    GameObject* FindObject(std::string_view path) const;

private:
    friend class Engine;

    // Called by the main loop at the end of each frame and before each frame.
    void ApplyPendingLoad();
    bool HasPendingLoad() const { return pendingAsync_ || !pending_.empty(); }
    void Switch(const std::string& name);
    void DestroyScene(Scene& scene);

    std::map<std::string, Builder> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pending_;
    std::shared_ptr<SceneLoad> pendingAsync_;
};
