#pragma once
// The "Lobby" screen, built in code at 1280 x 720: the player's header, the table-kind carousel,
// the hold'em and sit-and-go lists with the buy-in popup, the private table panel, the alerts,
// the lobby's popups and the hosted table view (built switched off). Every element is wired
// into the GameLobbyHandler on "Lobby".
class Scene;
class SceneManager;

class LobbyScene {
public:
    static constexpr const char* Name = "Lobby";

    static void Register(SceneManager& scenes);
    static void Build(Scene& scene);
};
