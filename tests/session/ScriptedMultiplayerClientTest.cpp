// The scripted service that other suites drive the game through.
#include "tests/support/ScriptedMultiplayerClient.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Writes each callback as a short text in one list, so a test can compare the order of different
// callbacks at once. The service pointer must be set before a room is joined, because OnJoinedRoom
// reads the room's name through it.
struct Heard : MultiplayerListener {
    std::vector<std::string> calls;
    ScriptedMultiplayerClient* service = nullptr;
    void OnConnected() override { calls.push_back("connected"); }
    void OnConnectedToMaster() override { calls.push_back("master"); }
    void OnJoinedLobby() override { calls.push_back("lobby"); }
    void OnJoinedRoom() override {
        calls.push_back("joined " + service->CurrentRoom()->Name);
        service->QueueEvent(1, std::string("{}"), 1);  // queued while delivering
    }
    void OnLeftRoom() override { calls.push_back("left"); }
    void OnEventReceived(uint8_t code, const JsonValue&, int) override { calls.push_back("event " + std::to_string(code)); }
};

TEST(ScriptedMultiplayerClient, AutoAnswersAHealthyServiceAndDeliversOnlyFromService) {
    ScriptedMultiplayerClient service;
    Heard heard;
    heard.service = &service;
    service.SetListener(&heard);
    service.SetAutoAnswer(true);

    service.SetAutoJoinLobby(true);
    EXPECT_TRUE(service.Connect("v1"));
    // Connect only accepts the request. The state changes and the callbacks run when Service is
    // called.
    EXPECT_FALSE(service.IsConnected());
    EXPECT_TRUE(heard.calls.empty());
    service.Service();
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"connected", "master", "lobby"}));
    EXPECT_TRUE(service.IsConnectedAndReady());

    heard.calls.clear();
    RoomOptions options;
    options.MaxPlayers = 5;
    service.JoinOrCreateRoom("T1", options, TypedLobby{"PlayNow"});
    // The property is set while the join is still waiting, and it must show up on the player once
    // the room exists.
    service.SetLocalPlayerProperties({{"selectedBuyIn", "500"}});
    service.Service();
    // The event that the join callback queued isn't delivered in the same pass; it waits for the
    // next Service call.
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"joined T1"}));
    ASSERT_TRUE(service.CurrentRoom());
    EXPECT_EQ(service.CurrentRoom()->MaxPlayers, 5);
    ASSERT_EQ(service.CurrentRoom()->Players.size(), 1u);
    EXPECT_EQ(service.CurrentRoom()->Players[0].CustomProperties.Find("selectedBuyIn")->AsString(), "500");

    service.LeaveRoom(true);
    service.Service();  // the event queued during the join comes first
    EXPECT_EQ(heard.calls, (std::vector<std::string>{"joined T1", "event 1", "left", "master"}));
    EXPECT_FALSE(service.InRoom());
}

TEST(ScriptedMultiplayerClient, RefusedRequestsAreRecordedAndAnswerNothing) {
    ScriptedMultiplayerClient service;
    service.SetAutoAnswer(true);
    service.Refuse("JoinRoom");
    EXPECT_FALSE(service.JoinRoom("ABCDE"));
    ASSERT_NE(service.Last("JoinRoom"), nullptr);
    EXPECT_FALSE(service.Last("JoinRoom")->Accepted);
    // A refused call returns false and leaves no callback waiting, yet it stays in the request
    // list, so the count below is 2 after one refused and one accepted join.
    EXPECT_EQ(service.PendingCallbacks(), 0u);
    service.Accept("JoinRoom");
    EXPECT_TRUE(service.JoinRoom("ABCDE"));
    EXPECT_EQ(service.CountOf("JoinRoom"), 2u);
}
}  // namespace
