/*
 * Stands in for a live connection by holding a fixed room and a queue of recorded events.
 * QueueEvent fills the queue, and a frame poll on the engine calls Service, which hands the events
 * to the listener in order. Picture addresses are made and parsed here with the same prefix and
 * suffix, so an address can be turned back into its actor number.
 */
#include "scenes/ReplayClient.h"

#include <charconv>

#include "engine/json/Json.h"
#include "session/PlayerDataModel.h"
#include "session/QuorixUtils.h"
#include "table/TableEvent.h"

namespace {
constexpr std::string_view PicturePrefix = "https://pictures.test/";
constexpr std::string_view PictureSuffix = ".png";
}  // namespace

// Needs 1 to 255 players: the local player is read as the first entry of the list, and MaxPlayers
// holds only eight bits.
ReplayClient::ReplayClient(Engine& engine, int players) : engine_(engine) {
    room_.Name = "Replay";
    room_.PlayerCount = players;
    room_.MaxPlayers = static_cast<uint8_t>(players);
    for (int actor = 1; actor <= players; ++actor) {
        RoomPlayer player;
        player.ActorNumber = actor;
        player.UserId = "room-" + std::to_string(actor);
        player.IsLocal = actor == 1;
        // Actor 3 gets the user id "room-3" and a profile with UserID "1003". The local player
        // gets no profile here; its properties arrive through SetLocalPlayerProperties.
        if (actor > 1) {
            PlayerDataModel record;
            record.UserID = std::to_string(1000 + actor);
            record.ProfilePicUrl = PictureAddress(actor);
            player.CustomProperties.Set(QuorixUtils::KEY_PROFILE, JsonValue::FromString(Json::Write(record)));
        }
        room_.Players.push_back(std::move(player));
    }
    // The second function tells the engine when the poll is due: at once while events wait,
    // otherwise not at all.
    pollId_ = engine_.AddFramePoll([this] { Service(); },
                                   [this] { return queue_.empty() ? Engine::NothingDue : int64_t{0}; });
}

// Both poll functions capture this, so the poll must go before the client does, and the engine has
// to outlive the client.
ReplayClient::~ReplayClient() { engine_.RemoveFramePoll(pollId_); }

std::string ReplayClient::PictureAddress(int actor) {
    return std::string(PicturePrefix) + std::to_string(actor) + std::string(PictureSuffix);
}

std::optional<int> ReplayClient::ActorOfPicture(const std::string& address) {
    const std::string_view text(address);
    // The length test demands at least one character between prefix and suffix and keeps the
    // subtraction below from wrapping.
    if (text.size() <= PicturePrefix.size() + PictureSuffix.size() || !text.starts_with(PicturePrefix) ||
        !text.ends_with(PictureSuffix)) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(PicturePrefix.size(), text.size() - PicturePrefix.size() - PictureSuffix.size());
    int actor = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), actor);
    // Rejects numbers too large for int, trailing characters as in "3x", and zero or negative
    // actors.
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || actor < 1) return std::nullopt;
    return actor;
}

void ReplayClient::QueueEvent(uint8_t code, JsonValue content) { queue_.emplace_back(code, std::move(content)); }

bool ReplayClient::SetLocalPlayerProperties(const std::map<std::string, std::string>& properties) {
    JsonValue& local = room_.Players.front().CustomProperties;
    // Merges into what is there: keys not named keep their values.
    for (const auto& [key, value] : properties) local.Set(key, JsonValue::FromString(value));
    return true;
}

void ReplayClient::Service() {
    // The count is fixed at the start: if the first of three events queues another, three are
    // delivered and the new one waits for the next call. The empty test covers a listener that
    // drains the queue by calling Service itself.
    for (size_t due = queue_.size(); due > 0 && !queue_.empty(); --due) {
        auto [code, content] = std::move(queue_.front());
        // Taken off the queue before delivery, so the listener can add events meanwhile. Without a
        // listener the event is dropped.
        queue_.pop_front();
        if (listener_) listener_->OnEventReceived(code, content, TableEvent::TableLogicSender);
    }
}
