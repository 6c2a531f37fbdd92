// Rooms, lobbies, actors, player properties and events, through the test bed's transport.
#include <gtest/gtest.h>

#include "engine/json/Json.h"
#include "net/ServiceFrame.h"
#include "net/ServiceFrameConversion.h"
#include "tests/service/ServiceSuite.h"

namespace {
JsonValue Parse(const std::string& text) { return *Json::Parse(text); }

// Dereferences the room unchecked, so the client must be in one. The numbers come back in the
// order the room lists its players, which lets tests compare whole lists such as {1, 3}.
std::vector<int> ActorNumbers(const FrameServiceClient& client) {
    std::vector<int> numbers;
    const auto room = client.CurrentRoom();
    for (const auto& player : room->Players) numbers.push_back(player.ActorNumber);
    return numbers;
}

// Keeps the order of arrival and turns each content back into JSON text. Comparing text rather
// than values is stricter: 1250.50 and 1250.5 would count as different.
std::vector<std::string> ContentsOf(const RecordingListener& listener, uint8_t code) {
    std::vector<std::string> contents;
    for (const auto& event : listener.events) {
        if (event.Code == code) contents.push_back(Json::Write(event.Content));
    }
    return contents;
}
}  // namespace

// Two players share T1 and a third sits alone in T2, so what one room hears can be checked against
// the silence of the other.
TEST_P(ServiceSuite, PlayersOfARoomSeeEachOthersPropertiesAndThePluginsEventsOnly) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    Peer& c = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(c, "T2", TableOptions(5), Lobby("SitnGo")));
    EXPECT_EQ(a.client->LocalActorNumber(), 1);
    EXPECT_EQ(b.client->LocalActorNumber(), 2);
    // Actor numbers are counted per room: c is the third client but the first player of T2.
    EXPECT_EQ(c.client->LocalActorNumber(), 1);
    // The first player hears of the second a little later than the second gets in. Clearing before
    // that would leave a late PlayerEntered in the list that must be empty further down.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerEntered 2"); }));
    a.listener.Clear();
    b.listener.Clear();
    c.listener.Clear();

    // The setter reads its values back at once; the room hears of them.
    EXPECT_TRUE(a.client->SetLocalPlayerProperties({{"profile", R"({"UserName":"Asha"})"}, {"selectedBuyIn", "500"}}));
    EXPECT_EQ(Json::Write(a.client->LocalPlayerProperties()), R"({"profile":"{\"UserName\":\"Asha\"}","selectedBuyIn":"500"})");
    // Players[0] is the setter itself, actor 1, so its own entry in the room must agree with its
    // local properties without a frame being run.
    EXPECT_EQ(Json::Write(a.client->CurrentRoom()->Players[0].CustomProperties), Json::Write(a.client->LocalPlayerProperties()));
    // A bet goes to the plug-in, which sends it back to everyone once.
    const JsonValue bet = Parse(R"({"UserId":"42","BetAmount":1250.50,"BetType":"Call"})");
    EXPECT_TRUE(b.client->RaiseEvent(8, bet, true, EventReceivers::All));
    // Frames are what service the clients, and none has run since the lists were cleared. Both
    // requests above must therefore have returned without calling a listener.
    EXPECT_TRUE(a.listener.calls.empty()) << "nothing arrives inside a request";

    // An event that the plug-in sends shows 0 as its sender, although actor 2 raised the bet.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("Event 8 from 0") && b.listener.Has("Event 8 from 0"); }));
    // The wait above ends at the first copy. These extra frames give a second copy time to show up
    // before the counts of exactly 1 are checked.
    Frames(30);
    EXPECT_EQ(a.listener.Count("Event 8 from 0"), 1);
    EXPECT_EQ(b.listener.Count("Event 8 from 0"), 1);
    // The amount must come back as 1250.50 with its last zero, so the number's text has to survive
    // the plug-in and both directions of the transport.
    EXPECT_EQ(ContentsOf(b.listener, 8), std::vector<std::string>{R"({"UserId":"42","BetAmount":1250.50,"BetType":"Call"})"});
    ASSERT_TRUE(b.listener.Has("PlayerProperties 1"));
    const auto seen = b.client->CurrentRoom()->Players[0];
    EXPECT_EQ(seen.ActorNumber, 1);
    EXPECT_EQ(Json::Write(seen.CustomProperties), Json::Write(a.client->LocalPlayerProperties()));
    // The streamed front() is evaluated only when the check fails, which is when the list has
    // something in it.
    EXPECT_TRUE(c.listener.calls.empty()) << c.listener.calls.front();
    EXPECT_TRUE(PluginHeard("event 8 from 2"));
    // Each listener is marked while its client's Service() runs. A count of 0 means no callback
    // came at another moment.
    for (const Peer* peer : {&a, &b, &c}) EXPECT_EQ(peer->listener.outsideService, 0);
}

// Sends one event for each kind of JSON value and expects the same texts back in the order they
// were raised. The first is a string that itself holds JSON and must stay a string; 1250.50 and
// -0.5e3 would change if numbers were written afresh from their values.
TEST_P(ServiceSuite, EventContentOfEveryKindArrivesUnchanged) {
    Peer& a = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    const std::vector<std::string> contents = {R"("{\"CardNumber\":14}")", "1250.50", "true", "null",
                                               R"({"a":[1,{"b":"c"}],"d":-0.5e3})", "[]"};
    for (const auto& text : contents) EXPECT_TRUE(a.client->RaiseEvent(8, Parse(text), true, EventReceivers::All));
    // Events are counted rather than merely looked for, since all of them carry the same code and
    // sender.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Count("Event 8 from 0") == static_cast<int>(contents.size()); }));
    EXPECT_EQ(ContentsOf(a.listener, 8), contents);
}

// Drives the test plug-in by event codes: 9 makes it send to the actors listed, 10 makes it set
// room properties and 11 starts a timer that ends in event 12.
TEST_P(ServiceSuite, PluginSendsToSomeActorsSetsRoomPropertiesAndRunsTimers) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    Peer& c = ConnectedPeer();
    for (Peer* peer : {&a, &b, &c}) ASSERT_TRUE(Enter(*peer, "T1", TableOptions(5), Lobby("HoldemTable")));
    // Entering clears the listener first, so index 0 is the first event of this join. c is the
    // third to enter, and the greeting's content is 3.
    EXPECT_EQ(c.listener.events.at(0).Code, 2) << "the plug-in greets each joiner";
    EXPECT_EQ(Json::Write(c.listener.events.at(0).Content), "3");
    for (Peer* peer : {&a, &b, &c}) peer->listener.Clear();

    // Actors 1 and 3 are a and c. Nobody has number 7, and naming it must not keep the event from
    // the other two.
    a.client->RaiseEvent(9, Parse("[1,3,7]"), true, EventReceivers::All);
    a.client->RaiseEvent(10, Parse(R"({"C0":"open","smallBlind":20})"), true, EventReceivers::All);
    a.client->RaiseEvent(11, Parse("1500"), true, EventReceivers::All);
    // b is not among the receivers of event 9, so the wait only asks that it has heard something.
    ASSERT_TRUE(RunUntil([&] { return c.listener.Has("Event 9 from 0") && b.listener.calls.size() >= 1; }));
    // Lets the remaining calls arrive, and gives a misdirected event 9 time to reach b before its
    // absence is checked.
    Frames(10);
    EXPECT_TRUE(a.listener.Has("Event 9 from 0"));
    EXPECT_FALSE(b.listener.Has("Event 9 from 0"));
    EXPECT_TRUE(b.listener.Has(R"(RoomProperties {"C0":"open","smallBlind":20})"));
    // The update is merged into the properties the room was made with: smallBlind goes from 10 to
    // 20 in its old place, C0 is added at the end, and game_name and Rake stay. The callback above
    // carries the changed keys only.
    EXPECT_EQ(Json::Write(b.client->CurrentRoom()->CustomProperties), R"({"game_name":"1","smallBlind":20,"Rake":"3","C0":"open"})");
    // The host's copy must match the client's as text, order of keys included.
    EXPECT_EQ(Json::Write(Host().FindRoom("T1")->Room.CustomProperties), Json::Write(b.client->CurrentRoom()->CustomProperties));

    // Event 11 carried 1500. Read as milliseconds, that lies between the two checks: nothing has
    // come after 1.3 seconds here, and event 12 has by 1.7.
    driver_.AdvanceSeconds(1.3);
    EXPECT_FALSE(a.listener.Has("Event 12 from 0"));
    driver_.AdvanceSeconds(0.4);
    EXPECT_TRUE(a.listener.Has("Event 12 from 0"));
    EXPECT_TRUE(c.listener.Has("Event 12 from 0"));
}

// A number stays used after its player leaves. Actor 2 goes, the next to enter becomes 3, and the
// list has a gap: {1, 3}.
TEST_P(ServiceSuite, ActorsAreNumberedFromOneAndNeverReused) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    Peer& c = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(9), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(9), Lobby("HoldemTable")));
    b.client->LeaveRoom(true);
    // The leave has to be through before c enters; otherwise c could find actor 2 still listed. It
    // also brings a's count down to 1, so the later wait for 2 can only end with c's arrival.
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerLeft 2"); }));
    ASSERT_TRUE(Enter(c, "T1", TableOptions(9), Lobby("HoldemTable")));
    EXPECT_EQ(c.client->LocalActorNumber(), 3);
    EXPECT_EQ(ActorNumbers(*c.client), (std::vector<int>{1, 3}));
    ASSERT_TRUE(RunUntil([&] { return a.client->CurrentRoom()->PlayerCount == 2; }));
    EXPECT_EQ(ActorNumbers(*a.client), (std::vector<int>{1, 3}));
    // IsLocal depends on who is looking: in c's copy of the room, index 0 is a and index 1 is c
    // itself.
    EXPECT_FALSE(c.client->CurrentRoom()->Players[0].IsLocal);
    EXPECT_TRUE(c.client->CurrentRoom()->Players[1].IsLocal);
    EXPECT_FALSE(c.client->CurrentRoom()->Players[0].UserId.empty());
    EXPECT_NE(c.client->CurrentRoom()->Players[0].UserId, c.client->CurrentRoom()->Players[1].UserId);
}

// Each case is a request that is sent without trouble and refused by the host. The client must end
// up ready at the master again, and the host must hold just the room it held before.
TEST_P(ServiceSuite, RoomRequestsThatFailChangeNothing) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    Peer& c = ConnectedPeer();
    // Two seats and two players: the room is full before c tries anything.
    ASSERT_TRUE(Enter(a, "Full", TableOptions(2), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "Full", TableOptions(2), Lobby("HoldemTable")));

    // The expected failure is the callback's name with its error code; the text that comes with it
    // is checked separately.
    struct Case {
        std::string name;
        std::function<bool(FrameServiceClient&)> request;
        std::string failure;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"full room", [](FrameServiceClient& client) { return client.JoinRoom("Full"); },
         "JoinRoomFailed " + std::to_string(ServiceErrorCode::RoomFull), "room Full is full"},
        {"missing room", [](FrameServiceClient& client) { return client.JoinRoom("Nowhere"); },
         "JoinRoomFailed " + std::to_string(ServiceErrorCode::RoomNotFound), "no room named Nowhere"},
        {"name taken",
         [](FrameServiceClient& client) { return client.CreateRoom("Full", TableOptions(9), Lobby("HoldemTable")); },
         "CreateRoomFailed " + std::to_string(ServiceErrorCode::RoomNameTaken), "a room named Full exists"},
        {"unknown plug-in",
         [](FrameServiceClient& client) {
             // No plug-in is registered under this name, so creation fails at the lookup.
             return client.CreateRoom("P1", TableOptions(9, 0, {"Omaha"}), Lobby("HoldemTable"));
         },
         "CreateRoomFailed " + std::to_string(ServiceErrorCode::PluginRefused), "unknown room plug-in \"Omaha\""},
        {"refusing plug-in",
         [](FrameServiceClient& client) {
             // This factory is registered but returns no plug-in. Since P2 does not exist,
             // join-or-create turns into a creation, and the failure is reported as
             // CreateRoomFailed.
             return client.JoinOrCreateRoom("P2", TableOptions(9, 0, {"Refuser"}), Lobby("HoldemTable"));
         },
         "CreateRoomFailed " + std::to_string(ServiceErrorCode::PluginRefused), "room plug-in Refuser refused the room"},
        {"two plug-ins",
         [](FrameServiceClient& client) {
             // Both names are registered, so it is their number that is refused.
             return client.CreateRoom("P3", TableOptions(9, 0, {TestTablePlugin::Name, "Refuser"}), Lobby("HoldemTable"));
         },
         "CreateRoomFailed " + std::to_string(ServiceErrorCode::PluginRefused), "a room takes one plug-in at most"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        c.listener.Clear();
        // True means only that the request went out. The refusal comes later through the listener.
        ASSERT_TRUE(test.request(*c.client));
        EXPECT_FALSE(c.client->IsConnectedAndReady()) << "waiting for the answer";
        ASSERT_TRUE(RunUntil([&] { return !c.listener.calls.empty(); }));
        // Comparing the whole list shows that a refusal gives one callback and nothing else, such
        // as a LeftRoom for a room never entered.
        EXPECT_EQ(c.listener.calls, std::vector<std::string>{test.failure});
        EXPECT_EQ(c.listener.failureMessages.at(0), test.message);
        EXPECT_FALSE(c.client->InRoom());
        EXPECT_TRUE(c.client->IsConnectedAndReady());
    }
    // Only Full is left, so none of P1, P2 and P3 stays behind half made.
    EXPECT_EQ(Host().RoomCount(), 1u);
    EXPECT_EQ(Host().FindRoom("Full")->Room.PlayerCount, 2);
    // The attempt to take the name again must not have made a second plug-in for the room.
    EXPECT_EQ(PluginHeardCount("created Full"), 1u);
}

// With no plug-in the host passes events on by itself. They then carry the raiser's actor number,
// 2 for b, instead of the plug-in's 0.
TEST_P(ServiceSuite, RoomWithoutPluginRelaysToTheReceiversNamed) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    Peer& c = ConnectedPeer();
    for (Peer* peer : {&a, &b, &c}) ASSERT_TRUE(Enter(*peer, "Chat", TableOptions(5, 0, {}), Lobby("")));
    Frames(10);
    struct Case {
        EventReceivers receivers;
        std::vector<bool> heard;  // a, b, c
    };
    // b raises every event, so Others leaves out b, and the master client is a, the first to
    // enter.
    const std::vector<Case> cases = {
        {EventReceivers::All, {true, true, true}},
        {EventReceivers::Others, {true, false, true}},
        {EventReceivers::MasterClient, {true, false, false}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(ServiceFrameConversion::ReceiversName(test.receivers)));
        for (Peer* peer : {&a, &b, &c}) peer->listener.Clear();
        ASSERT_TRUE(b.client->RaiseEvent(30, JsonValue::FromString("hi"), true, test.receivers));
        // A fixed number of frames, since two of the cases must show that somebody hears nothing,
        // and no condition can be waited on for that.
        Frames(10);
        EXPECT_EQ(a.listener.Has("Event 30 from 2"), test.heard[0]);
        EXPECT_EQ(b.listener.Has("Event 30 from 2"), test.heard[1]);
        EXPECT_EQ(c.listener.Has("Event 30 from 2"), test.heard[2]);
    }
}

// Follows a leave from both sides: the order of callbacks for the one who goes, the notice to the
// one who stays, and the end of the room once nobody is in it.
TEST_P(ServiceSuite, LeavingGivesLeftRoomThenMasterAndEndsAnEmptyRoom) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(5), Lobby("HoldemTable")));
    EXPECT_EQ(b.client->CurrentLobbyName(), "HoldemTable");
    b.listener.Clear();

    EXPECT_TRUE(b.client->LeaveRoom(true));
    // The first leave is still waiting for its answer, so this one is turned down on the spot, as
    // is the event below.
    EXPECT_FALSE(b.client->LeaveRoom(true)) << "one leave at a time";
    EXPECT_FALSE(b.client->RaiseEvent(8, JsonValue(), true, EventReceivers::All)) << "leaving";
    ASSERT_TRUE(RunUntil([&] { return b.listener.Has("ConnectedToMaster"); }));
    // LeftRoom comes before ConnectedToMaster, so a listener can put the room away before it
    // starts anything new at the master.
    EXPECT_EQ(b.listener.calls, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster"}));
    EXPECT_FALSE(b.client->InRoom());
    EXPECT_FALSE(b.client->CurrentRoom());
    EXPECT_FALSE(b.client->LeaveRoom(true)) << "not in a room";
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("PlayerLeft 2"); }));
    EXPECT_FALSE(a.listener.players.back().IsInactive) << "a time-to-live of 0 keeps no inactive player";
    EXPECT_EQ(a.client->CurrentRoom()->PlayerCount, 1);
    EXPECT_TRUE(PluginHeard("left 2"));

    a.client->LeaveRoom(true);
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("LeftRoom"); }));
    // The count is read a few frames on, so it does not depend on the room ending in the very
    // frame in which a hears LeftRoom.
    Frames(5);
    EXPECT_EQ(Host().RoomCount(), 0u);
}

TEST_P(ServiceSuite, RoomsBelongToTheLobbyTheyWereCreatedIn) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "PN-1", TableOptions(9), Lobby("PlayNow")));
    // This request names no lobby; the one b reports afterwards has to come from the room.
    ASSERT_TRUE(b.client->JoinRoom("PN-1"));
    ASSERT_TRUE(RunUntil([&] { return b.listener.Has("JoinedRoom"); }));
    EXPECT_EQ(b.client->CurrentLobbyName(), "PlayNow") << "joining by name keeps the room's lobby";
    const auto room = Host().FindRoom("PN-1");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->Lobby.Name, "PlayNow");
    EXPECT_EQ(room->Lobby.Type, LobbyType::SqlLobby);
    // C0 is listed for the lobby although the room was created without a value for it.
    EXPECT_EQ(room->PropertiesListedInLobby, std::vector<std::string>{"C0"});
    EXPECT_EQ(room->Plugins, std::vector<std::string>{TestTablePlugin::Name});
    // A lobby is its name and its type together: PlayNow as a SqlLobby has the room, while PlayNow
    // with the default type has none.
    EXPECT_EQ(Host().RoomsInLobby(Lobby("PlayNow")).size(), 1u);
    EXPECT_TRUE(Host().RoomsInLobby({"PlayNow", LobbyType::Default}).empty());
    EXPECT_TRUE(Host().RoomsInLobby(Lobby("SitnGo")).empty());
}

// The test never asks for a lobby. JoinedLobby must follow ConnectedToMaster by itself, both after
// connecting and after leaving a room.
TEST_P(ServiceSuite, AutomaticLobbyJoinFollowsEveryReturnToTheMaster) {
    // The flag has to be set before connecting, and ConnectedPeer() would already have connected.
    Peer& a = NewPeer();
    a.client->SetAutoJoinLobby(true);
    ASSERT_TRUE(a.client->Connect("v1"));
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("JoinedLobby"); }));
    EXPECT_EQ(a.listener.calls, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedLobby"}));
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    a.listener.Clear();
    a.client->LeaveRoom(true);
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("JoinedLobby"); }));
    EXPECT_EQ(a.listener.calls, (std::vector<std::string>{"LeftRoom", "ConnectedToMaster", "JoinedLobby"}));
    EXPECT_EQ(a.client->CurrentLobbyName(), "");
}

// An existing room is joined only if its plug-in, lobby name and lobby type are those asked for.
// Otherwise the request fails as a join with RoomNameTaken; it neither enters the room nor
// replaces it.
TEST_P(ServiceSuite, JoinOrCreateTakesARoomOnlyWhenItHasThePluginAndLobbyAskedFor) {
    Peer& first = ConnectedPeer();
    Peer& table = ConnectedPeer();
    Peer& player = ConnectedPeer();
    // Made first without the table logic, under the name players ask for.
    ASSERT_TRUE(Enter(first, "PlayNow-10", TableOptions(9, 0, {}), Lobby("PlayNow")));
    // T1 is made with the default test plug-in, so the two rooms differ in plug-in but share a
    // lobby.
    ASSERT_TRUE(Enter(table, "T1", TableOptions(9), Lobby("PlayNow")));
    first.listener.Clear();
    table.listener.Clear();

    struct Case {
        std::string name;
        std::string room;
        RoomOptions options;
        TypedLobby lobby;
        std::string message;
    };
    // Each case differs from the room it names in one respect, and the message tells which one it
    // was.
    const std::vector<Case> cases = {
        {"no plug-in where one is asked for", "PlayNow-10", TableOptions(9), Lobby("PlayNow"),
         "room PlayNow-10 exists with no plug-in"},
        {"a plug-in where none is asked for", "T1", TableOptions(9, 0, {}), Lobby("PlayNow"),
         "room T1 exists with plug-in TestTable"},
        {"another plug-in", "T1", TableOptions(9, 0, {"Refuser"}), Lobby("PlayNow"),
         "room T1 exists with plug-in TestTable"},
        {"another lobby", "T1", TableOptions(9), Lobby("SitnGo"), "room T1 exists in another lobby"},
        {"another lobby type", "T1", TableOptions(9), Lobby("PlayNow", LobbyType::Default),
         "room T1 exists in another lobby"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        player.listener.Clear();
        ASSERT_TRUE(player.client->JoinOrCreateRoom(test.room, test.options, test.lobby));
        ASSERT_TRUE(RunUntil([&] { return !player.listener.calls.empty(); }));
        EXPECT_EQ(player.listener.calls,
                  std::vector<std::string>{"JoinRoomFailed " + std::to_string(ServiceErrorCode::RoomNameTaken)});
        EXPECT_EQ(player.listener.failureMessages.at(0), test.message);
        EXPECT_FALSE(player.client->InRoom());
    }
    // Gives any stray notice time to arrive: those already seated must not hear of the refused
    // attempts.
    Frames(10);
    EXPECT_TRUE(first.listener.calls.empty()) << first.listener.calls.front();
    EXPECT_TRUE(table.listener.calls.empty()) << table.listener.calls.front();
    EXPECT_EQ(Host().FindRoom("PlayNow-10")->Room.PlayerCount, 1);
    // What the room is, whatever size is asked for, joins it.
    ASSERT_TRUE(Enter(player, "T1", TableOptions(5), Lobby("PlayNow")));
    // Four of the refused attempts were for T1, yet the next number is 2: a refused join uses up
    // no actor number.
    EXPECT_EQ(player.client->LocalActorNumber(), 2);
}

// In a room with a plug-in, the receivers a client names have no effect; what the players get is
// up to the plug-in.
TEST_P(ServiceSuite, EventsRaisedInAPluginRoomReachThePluginOnly) {
    Peer& a = ConnectedPeer();
    Peer& b = ConnectedPeer();
    ASSERT_TRUE(Enter(a, "T1", TableOptions(5), Lobby("HoldemTable")));
    ASSERT_TRUE(Enter(b, "T1", TableOptions(5), Lobby("HoldemTable")));
    // Lets the greetings and notices of the two joins arrive first, so that the lists cleared next
    // stay empty unless event 30 is passed on.
    Frames(10);
    a.listener.Clear();
    b.listener.Clear();
    // The test plug-in sends nothing for event 30, so nothing may arrive, to anyone.
    for (const auto receivers : {EventReceivers::All, EventReceivers::Others, EventReceivers::MasterClient}) {
        ASSERT_TRUE(b.client->RaiseEvent(30, JsonValue::FromString("Winner"), true, receivers));
    }
    Frames(20);
    EXPECT_TRUE(a.listener.events.empty());
    EXPECT_TRUE(b.listener.events.empty());
    // One call for each of the three events, so the silence above is the plug-in's doing and not a
    // loss on the way.
    EXPECT_EQ(PluginHeardCount("event 30 from 2"), 3u);
}
