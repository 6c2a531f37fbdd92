#pragma once
// Plays a recorded table-event stream into the table, paced on game time: one event every
// `secondsBetween`, with longer pauses after a board (6) and the winners (14) so that card flips
// and win animations play out. Owns the ReplayClient the events go through and makes it the
// service while it lives; seat pictures of the recorded players come from the generated avatars.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/json/JsonValue.h"

class ReplayClient;

struct ReplayEvent {
    uint8_t Code = 0;
    JsonValue Content;
};

struct ReplayPacing {
    double secondsBetween = 1.2;
    double secondsAfterBoard = 3.0;
    double secondsAfterWinners = 5.0;
};

class TableReplay : public Component {
public:
    static constexpr int Players = 9;

    // One event per line: the code, a space and the content (JSON text for the codes that carry
    // it, else a JSON value or nothing). Lines that do not make a table event are logged and
    // skipped; a file that cannot be read gives no events, with a warning.
    static std::vector<ReplayEvent> ParseEvents(const std::string& text);
    static std::vector<ReplayEvent> LoadEvents(const std::filesystem::path& path);
    // Game seconds from event `index` of `events` to the next one.
    static double PauseAfter(const std::vector<ReplayEvent>& events, size_t index, const ReplayPacing& pacing);

    TableReplay();
    ~TableReplay() override;

    // Replaces what is left to play; the first event goes on the next frame.
    void Play(std::vector<ReplayEvent> events, ReplayPacing pacing = {});
    // Opens the table's hand-history panel on the next frame, as a press on its tab would.
    void OpenHandHistory() { openHandHistory_ = true; }
    size_t Delivered() const { return next_; }
    bool Finished() const { return next_ >= events_.size(); }
    ReplayClient& Client() { return *client_; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    std::unique_ptr<ReplayClient> client_;
    std::vector<ReplayEvent> events_;
    ReplayPacing pacing_;
    size_t next_ = 0;
    int64_t waitMicros_ = 0;
    bool openHandHistory_ = false;
};
