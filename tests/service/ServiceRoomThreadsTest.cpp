// Rooms on loops: each room's plug-in is called on one thread only, whichever loop the room is on,
// and a room's events reach its own players only.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "tests/service/ServiceSuite.h"

namespace {
// Sends every raised event back to the whole room with the room's name, and notes the thread of
// every call.
// The threads each room's plug-in was called on; it outlives the test, as the rooms may.
struct ThreadsSeen {
    std::mutex lock;
    std::map<std::string, std::set<std::thread::id>> byRoom;

    std::map<std::string, std::set<std::thread::id>> Copy() {
        const std::lock_guard<std::mutex> held(lock);
        return byRoom;
    }
};

class ThreadProbe : public RoomPlugin {
public:
    ThreadProbe(RoomContext& room, std::shared_ptr<ThreadsSeen> seen) : room_(room), seen_(std::move(seen)) { Note(); }
    void OnPlayerJoined(const RoomPlayer&) override { Note(); }
    void OnPlayerLeft(const RoomPlayer&) override { Note(); }
    void OnPlayerDisconnected(const RoomPlayer&) override { Note(); }
    void OnRaiseEvent(const RaisedEvent&) override {
        Note();
        room_.SendToAll(8, JsonValue::FromString(room_.Name()));
    }

private:
    void Note() {
        const std::lock_guard<std::mutex> held(seen_->lock);
        seen_->byRoom[room_.Name()].insert(std::this_thread::get_id());
    }

    RoomContext& room_;
    std::shared_ptr<ThreadsSeen> seen_;
};
}  // namespace

TEST_P(ServiceSuite, EachRoomsPluginRunsOnOneThreadAndItsEventsStayInTheRoom) {
    const auto probe = std::make_shared<ThreadsSeen>();
    Host().RegisterPlugin("ThreadProbe", [probe](RoomContext& room) { return std::make_unique<ThreadProbe>(room, probe); });
    constexpr int Rooms = 6;
    std::vector<Peer*> players;
    for (int room = 0; room < Rooms; ++room) {
        for (int seat = 0; seat < 2; ++seat) {
            Peer& peer = ConnectedPeer();
            ASSERT_TRUE(Enter(peer, "R" + std::to_string(room), TableOptions(4, 0, {"ThreadProbe"}), Lobby("PlayNow")));
            players.push_back(&peer);
        }
    }
    for (int round = 0; round < 5; ++round) {
        for (Peer* peer : players) peer->client->RaiseEvent(30, JsonValue::FromString("x"), true, EventReceivers::All);
        Frames(2);
    }
    ASSERT_TRUE(RunUntil([&] {
        for (Peer* peer : players) {
            if (peer->listener.events.size() < 10) return false;
        }
        return true;
    }));
    for (size_t i = 0; i < players.size(); ++i) {
        const std::string room = "R" + std::to_string(i / 2);
        EXPECT_EQ(players[i]->listener.events.size(), 10u) << "two players, five rounds";
        for (const auto& event : players[i]->listener.events) EXPECT_EQ(event.Content.AsString(), room);
    }
    const auto seen = probe->Copy();
    ASSERT_EQ(seen.size(), static_cast<size_t>(Rooms));
    std::set<std::thread::id> threads;
    for (const auto& [room, ids] : seen) {
        EXPECT_EQ(ids.size(), 1u) << room << " was called on more than one thread";
        threads.insert(ids.begin(), ids.end());
    }
    if (GetParam().Name == "Threaded") {
        EXPECT_EQ(threads.size(), 3u) << "six rooms in turn over three loops";
        EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    } else {
        EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
    }
}
