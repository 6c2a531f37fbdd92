#pragma once
// A loaded screen: its root objects. The persistent scene holds objects kept across scene changes.
#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    size_t RootCount() const { return roots_.size(); }
    GameObject* Root(size_t index) const { return roots_[index].get(); }
    GameObject* FindRoot(const std::string& name) const;
    // While a builder runs, lifecycle calls wait until the whole scene exists.
    bool Building() const { return building_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool building_ = false;
};
