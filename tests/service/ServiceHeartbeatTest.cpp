// Lost connections noticed by heartbeats, on both sides, on the manual clock.
#include <gtest/gtest.h>

#include "tests/service/ServiceSuite.h"

TEST_P(ServiceSuite, ServiceNoticesASilentClientAndTellsTheRoom) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(5), Lobby("HoldemTable")));
    // A paused peer is not serviced, so it sends no pings, but it does not close its connection
    // either. Silence is all the service has to go by.
    b.paused = true;

    // The two steps bracket the service's time-out: 19 s of silence is still accepted, 21 s is
    // not.
    driver_.AdvanceSeconds(19);
    EXPECT_FALSE(a.listener.Has("PlayerDisconnected 2"));
    driver_.AdvanceSeconds(2);
    EXPECT_TRUE(a.listener.Has("PlayerDisconnected 2"));
    EXPECT_EQ(Host().FindRoom("T1")->Room.PlayerCount, 1);
    EXPECT_TRUE(PluginHeard("disconnected 2"));
    EXPECT_TRUE(a.client->IsConnected());

    // The client learns of its removal as soon as it is serviced again, and with the service's
    // cause rather than a time-out of its own.
    b.paused = false;
    Frames(1);
    EXPECT_TRUE(b.listener.Has("ConnectionLost ServerTimeout"));
    EXPECT_FALSE(b.client->IsConnected());
    EXPECT_FALSE(b.client->InRoom());
}

TEST_P(ServiceSuite, ClientNoticesASilentServiceWithinItsDisconnectTimeout) {
    struct Case {
        int timeoutMillis;
        double silentSeconds;
        bool lost;
    };
    // The first two cases lie half a second either side of a 10 s time-out. The third is silent
    // for 60 s against a limit of 100 s, so it shows that the setting is really used.
    for (const Case test : {Case{10'000, 9.5, false}, Case{10'000, 10.5, true}, Case{100'000, 60, false}}) {
        SCOPED_TRACE(std::to_string(test.timeoutMillis) + " ms, silent for " + std::to_string(test.silentSeconds) + " s");
        Peer& a = ConnectedPeer();
        Peer& b = ConnectedPeer();
        a.client->SetDisconnectTimeout(test.timeoutMillis);
        // Longer than the longest silence, so the second client stays connected and can report
        // what happens to the first.
        b.client->SetDisconnectTimeout(200'000);
        // The number of peers grows with each case, which gives each its own room, with the first
        // client as actor 1.
        const std::string room = 'T' + std::to_string(peers_.size());
        ASSERT_TRUE(Enter(a, room, TableOptions(5), Lobby("HoldemTable")));
        ASSERT_TRUE(Enter(b, room, TableOptions(5), Lobby("HoldemTable")));
        Frames(5);

        servicePaused_ = true;
        driver_.AdvanceSeconds(test.silentSeconds);
        EXPECT_EQ(a.listener.Has("ConnectionLost ClientTimeout"), test.lost);
        EXPECT_EQ(a.client->IsConnected(), !test.lost);
        servicePaused_ = false;
        // The service hears of the close, or gets the pings that waited, well within its own time-out.
        Frames(10);
        EXPECT_EQ(b.listener.Has("PlayerDisconnected 1"), test.lost);
        // Thirty idle seconds exceed both the 10 s limit of the first cases and the time after
        // which the service drops a silent client.
        driver_.AdvanceSeconds(30);
        EXPECT_EQ(a.client->IsConnected(), !test.lost) << "pings keep an idle connection alive";
        EXPECT_FALSE(b.listener.Has("ConnectionLost ClientTimeout"));
        a.client->Disconnect();
        b.client->Disconnect();
        Frames(5);
    }
}
