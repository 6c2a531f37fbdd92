// Reconnecting, and rejoining the last room as the same actor.
#include <gtest/gtest.h>

#include "net/ServiceFrame.h"
#include "tests/service/ServiceSuite.h"

TEST_P(ServiceSuite, ReconnectAndRejoinPutsThePlayerBackAsTheSameActor) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    // With the second argument the room keeps the place of a player who lost the connection. The
    // next test leaves it out and sees the place given up.
    const RoomOptions keepsPlayers = TableOptions(5, 60'000);
    ASSERT_TRUE(Enter(a, "T1", keepsPlayers, Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", keepsPlayers, Lobby("HoldemTable")));
    a.client->SetLocalPlayerProperties({{"selectedBuyIn", "500"}});
    const std::string userId = b.client->UserId();
    EXPECT_FALSE(b.client->ReconnectAndRejoin()) << "still connected";

    b.client->Disconnect();
    // Waits for both sides: the client must have finished disconnecting and the room must have
    // marked the player before the rejoin is tried.
    ASSERT_TRUE(RunUntil([&] { return b.listener.Has("Disconnected") && a.listener.Has("PlayerDisconnected 2"); }));
    EXPECT_TRUE(a.client->CurrentRoom()->Players[1].IsInactive);
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount, 2) << "an inactive player keeps its place";
    EXPECT_TRUE(PluginHeard("disconnected 2 inactive"));
    a.listener.Clear();
    b.listener.Clear();

    ASSERT_TRUE(b.client->ReconnectAndRejoin());
    ASSERT_TRUE(RunUntil([&] { return b.listener.Has("JoinedRoom"); }));
    // The test asks once, and the client goes through connecting, the master and the room by
    // itself. The exact list also rules out a failed join on the way.
    EXPECT_EQ(b.listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedRoom"}));
    // A new join would have been given another number; 2 shows that the old actor was taken over.
    EXPECT_EQ(b.client->LocalActorNumber(), 2);
    EXPECT_EQ(b.client->UserId(), userId);
    EXPECT_EQ(b.client->CurrentRoom()->Players[0].CustomProperties.Find("selectedBuyIn")->AsString(), "500");
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerEntered 2"); }));
    EXPECT_FALSE(a.client->CurrentRoom()->Players[1].IsInactive);
    EXPECT_TRUE(PluginHeard("rejoined 2"));
    EXPECT_EQ(b.listener.outsideService, 0);
}

TEST_P(ServiceSuite, RejoinFailsWhenTheRoomKeepsNoInactivePlayers) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(5), Lobby("HoldemTable")));
    b.client->Disconnect();
    // The failure depends on the room having dropped the player already, so this is waited for
    // before reconnecting.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerDisconnected 2"); }));
    // The recorder keeps a copy of the player from the callback, which can still be read though
    // the player has left the room.
    EXPECT_FALSE(a.listener.players.back().IsInactive);
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount, 1);
    b.listener.Clear();

    ASSERT_TRUE(b.client->ReconnectAndRejoin());
    ASSERT_TRUE(RunUntil([&] { return !b.listener.failureMessages.empty(); }));
    // Only the last step fails. The connection itself succeeds, so the client stays at the master
    // and can enter another room.
    EXPECT_EQ(b.listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster",
                                                          "JoinRoomFailed " + std::to_string(ServiceErrorCode::RejoinFailed)}));
    EXPECT_FALSE(b.client->InRoom());
    EXPECT_TRUE(b.client->IsConnectedAndReady());
}

TEST_P(ServiceSuite, ReconnectReturnsToTheMasterWithTheSameIdentity) {
    Peer& a = NewPeer();
    // There is no earlier connection to return to, so the request is refused at once.
    EXPECT_FALSE(a.client->Reconnect()) << "never connected";
    a.client->Connect("v1");
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("ConnectedToMaster"); }));
    const std::string userId = a.client->UserId();
    // Entering a room first makes the next check meaningful: Reconnect must stop at the master
    // even though there is a room to go back to.
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5, 60'000), Lobby("HoldemTable")));
    a.client->Disconnect();
    Frames(5);
    a.listener.Clear();

    ASSERT_TRUE(a.client->Reconnect());
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("ConnectedToMaster"); }));
    // Gives an unwanted JoinedRoom time to arrive before the list is compared.
    Frames(5);
    EXPECT_EQ(a.listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster"}));
    EXPECT_EQ(a.client->UserId(), userId);
    EXPECT_FALSE(a.client->InRoom());
    // Each reconnect spends the token and brings a new one, which the client keeps for the next.
    for (int again = 0; again < 2; ++again) {
        a.client->Disconnect();
        Frames(5);
        a.listener.Clear();
        ASSERT_TRUE(a.client->Reconnect());
        ASSERT_TRUE(RunUntil([&] { return a.listener.Has("ConnectedToMaster"); }));
        EXPECT_EQ(a.client->UserId(), userId);
    }
    // Its inactive actor is still there, and joining takes it back.
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5, 60'000), Lobby("HoldemTable")));
    // Actor number 1 together with a player count of 1 shows that the old place was reused. A
    // second entry for the same user would have given actor 2.
    EXPECT_EQ(a.client->LocalActorNumber(), 1);
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount, 1);
}
