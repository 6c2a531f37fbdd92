#pragma once
// The screen the game starts on until the login and lobby screens exist: the table's felt and a
// line saying that the screens are on their way. The back key quits.
class Scene;
class SceneManager;

class StartScene {
public:
    static constexpr const char* Name = "Start";

    static void Register(SceneManager& scenes);
    static void Build(Scene& scene);
};
