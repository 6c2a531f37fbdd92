#pragma once
// A recorded hand played back at a table: the popup manager, the sound manager, the local
// player's record (account "1001", as the recordings know it) and the table view switched on,
// fed from a TableReplay ("Replay/TableReplay") on a ReplayClient. Seat pictures are the
// generated avatars. Nothing is sent anywhere. The back key asks the table's exit question; there
// being no lobby, its Yes ends the program.
#include <vector>

#include "scenes/TableReplay.h"

class Scene;
class SceneManager;

class ReplayScene {
public:
    static constexpr const char* Name = "Replay";
    static constexpr const char* LocalAccount = "1001";

    // The scene plays `events` (TableReplay::LoadEvents) when it loads; with `handHistoryOpen`
    // the hand-history panel is open from the start and shows the hand as it is played.
    static void Register(SceneManager& scenes, std::vector<ReplayEvent> events, ReplayPacing pacing = {},
                         bool handHistoryOpen = false);
    static void Build(Scene& scene, const std::vector<ReplayEvent>& events, const ReplayPacing& pacing,
                      bool handHistoryOpen);
};
