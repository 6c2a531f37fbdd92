/*
 * Drives chat, emoji and the ready-made message list on a whole table with scripted network
 * events. ChatTable seats three players; its tests then press buttons and read what the table
 * raised, or feed an event and look at seats, history and list. Sending and showing are separate
 * steps: a tap raises event 9 or 11, and the bubble, emoji or history line appears when such an
 * event is fed back. Panels slide on the driver's clock, so positions are read after time has been
 * advanced. The last test measures the layout of long lists.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/GameObject.h"
#include "engine/json/Json.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/ObjectRect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/TableEventRecords.h"
#include "table/ChatHistoryItemInfo.h"
#include "table/ChatList.h"
#include "table/ChatPopUp.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/StatePopUp.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TableFixture.h"

namespace {
constexpr const char* FiveSeatTable =
    R"({"TableType":"HoldemTable","BigBlind":10,"SmallBlind":5,"MaxPlayer":5,"TableFor":"Fun"})";
// The local player (account 1001) at seat 0, Asha (1002) at seat 1 and Dev (1003) at seat 3.
constexpr const char* ThreePlayers = R"([
    {"ActorNr":1,"DbUserId":"1001","UserName":"Ravi","ActorScore":500,"Position":0,"UserId":"room-1","PlayerState":"Active"},
    {"ActorNr":2,"DbUserId":"1002","UserName":"Asha","ActorScore":700,"Position":1,"UserId":"room-2","PlayerState":"Active"},
    {"ActorNr":3,"DbUserId":"1003","UserName":"Dev","ActorScore":900,"Position":3,"UserId":"room-3","PlayerState":"Active"}])";
constexpr const char* ReadyMadeMessages =
    R"([{"Id":"1","Message":"Well played","Method":"GetChatList"},{"Id":"2","Message":"Good luck","Method":"GetChatList"}])";

// Reads raised content back as a record. ADD_FAILURE is used because a fatal assertion cannot
// stand in a function that returns a value; the empty record returned instead lets the test
// continue and fail on its own checks.
template <class Record>
Record ContentOf(const ScriptedMultiplayerClient::Request& request) {
    const auto text = request.Content.AsString();
    if (!text) {
        ADD_FAILURE() << "event content is not text";
        return {};
    }
    auto record = Json::Read<Record>(*text);
    if (!record) ADD_FAILURE() << "event content does not read: " << *text;
    return record.value_or(Record{});
}

struct ChatTable : ::testing::Test {
    TableFixture table;

    void SetUp() override {
        table.SetRoom(3);
        table.Open();
        table.Feed(1, FiveSeatTable);
        table.Feed(2, ThreePlayers);
        // Pins that position 3 in the data lands on seat 3 while the local player sits at position
        // 0, so tests can use the data's positions as slot numbers.
        ASSERT_EQ(table.Seat(3)->DbID(), "1003");
    }

    ChatPopUp* Chat() const { return table.gamePlay->ChatPopUp->GetComponent<ChatPopUp>(); }
    GameObject* History() const { return table.Find("ChatPopUp/MessagePanel/History/Content"); }
    ChatList* List() const { return table.Find("ChatPopUp/MessagePanel/ChatList")->GetComponent<ChatList>(); }
    bool BubbleShown(int slot) const { return table.Seat(slot)->Message->ActiveSelf(); }
    std::string Bubble(int slot) const { return table.Seat(slot)->Msg_Text->text; }
    const ChatHistoryItemInfo* Line(size_t index) const {
        return History()->Child(index)->GetComponent<ChatHistoryItemInfo>();
    }
    // ASSERT_TRUE leaves just this helper when the click fails; the test goes on, with the path in
    // the message to identify the press.
    void Click(const std::string& path) { ASSERT_TRUE(table.driver.Click("Lobby/TableView/" + path)) << path; }
};

TEST_F(ChatTable, OwnMessageShowsOnlyWhenTheTableSendsItBack) {
    Click("ButtonChat");
    ASSERT_EQ(table.Raised(25).size(), 1u);
    const MessageModel request = ContentOf<MessageModel>(table.Raised(25)[0]);
    EXPECT_EQ(request.UserId, "1001");
    EXPECT_EQ(request.Message, "");
    EXPECT_TRUE(Chat()->isChatOpen);
    EXPECT_FALSE(table.Shown("ButtonChat"));
    EXPECT_FALSE(table.Shown("ButtonSmiles"));
    EXPECT_TRUE(table.Shown("ChatClosePopup"));
    table.driver.AdvanceSeconds(0.25);
    EXPECT_EQ(Chat()->MessagePanel()->Position(), Chat()->ChatPosIn->Position());

    table.Feed(24, ReadyMadeMessages);
    ASSERT_EQ(List()->itemCount, 2);
    EXPECT_EQ(List()->GetChatListList, (std::vector<std::string>{"Well played", "Good luck"}));
    Click("ChatPopUp/MessagePanel/ChatList/Content/ChatCell");

    ASSERT_EQ(table.Raised(9).size(), 1u);
    const MessageModel sent = ContentOf<MessageModel>(table.Raised(9)[0]);
    EXPECT_EQ(sent.UserId, "1001");
    EXPECT_EQ(sent.Message, "Well played");
    EXPECT_FALSE(Chat()->isChatOpen);
    EXPECT_TRUE(table.Shown("ButtonChat"));
    EXPECT_FALSE(table.Shown("ChatClosePopup"));
    table.driver.AdvanceSeconds(0.25);
    EXPECT_EQ(Chat()->MessagePanel()->Position(), Chat()->ChatPosOut->Position());
    // The request has gone out, yet neither bubble nor history line exists: the event 9 fed below
    // creates both.
    EXPECT_FALSE(BubbleShown(0));
    EXPECT_EQ(History()->ChildCount(), 0u);

    // The history line takes the sender's picture from the seat, so the picture is set before the
    // message is fed.
    table.Seat(0)->SetPlayerImg("pictures/ravi");
    table.Feed(9, R"({"UserId":"1001","Message":"Well played"})");
    EXPECT_TRUE(BubbleShown(0));
    EXPECT_EQ(Bubble(0), "Well played");
    ASSERT_EQ(History()->ChildCount(), 1u);
    EXPECT_EQ(History()->Child(0)->Name(), "ChatLineRight");
    EXPECT_EQ(Line(0)->msg->text, "Well played");
    EXPECT_EQ(Line(0)->image->sprite, "pictures/ravi");
}

TEST_F(ChatTable, OthersMessagesShowOnTheirSeatAndAsLeftLines) {
    table.Seat(3)->SetPlayerImg("pictures/dev");
    table.Feed(9, R"({"UserId":"1003","Message":"Nice hand"})");
    EXPECT_TRUE(BubbleShown(3));
    EXPECT_FALSE(BubbleShown(0));
    EXPECT_FALSE(BubbleShown(1));
    // The second line arrives at 1.0 and restarts the 2 seconds. At 2.5 the first line's time
    // would have run out at 2.0, but the bubble stays; at 3.2 it is past 3.0 and gone.
    table.driver.AdvanceSeconds(1.0);
    table.Feed(9, R"({"UserId":"1003","Message":"Again"})");
    EXPECT_EQ(Bubble(3), "Again");
    table.driver.AdvanceSeconds(1.5);
    EXPECT_TRUE(BubbleShown(3)) << "the second line keeps the bubble for its own 2 seconds";
    table.driver.AdvanceSeconds(0.7);
    EXPECT_FALSE(BubbleShown(3));

    ASSERT_EQ(History()->ChildCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(History()->Child(i)->Name(), "ChatLineLeft");
        EXPECT_EQ(Line(i)->image->sprite, "pictures/dev");
    }
    EXPECT_EQ(Line(0)->msg->text, "Nice hand");
    EXPECT_EQ(Line(1)->msg->text, "Again");
}

TEST_F(ChatTable, MessagesAndEmojiFromNobodyAtTheTableChangeNothing) {
    // Senders without a seat and content that does not read are both dropped with a warning; the
    // logged text tells which of the two happened. The empty id must count as unknown as well, not
    // match a seat without a player.
    const struct {
        uint8_t code;
        const char* content;
        const char* logged;
    } cases[] = {
        {9, R"({"UserId":"9999","Message":"spam"})", "not at the table"},
        {9, R"({"UserId":"","Message":"spam"})", "not at the table"},
        {9, "not json", "event 9"},
        {11, R"({"UserId":"9999","SmilyNumber":2})", "not at the table"},
        {11, R"({"UserId":"1002","SmilyNumber":"two"})", "event 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        LogCapture log;
        table.Feed(c.code, c.content);
        EXPECT_TRUE(log.Contains(c.logged, LogLevel::Warning));
        for (int slot = 0; slot < 5; ++slot) {
            if (!table.Seat(slot)->gameObject().ActiveSelf()) continue;
            EXPECT_FALSE(BubbleShown(slot));
            EXPECT_FALSE(table.Seat(slot)->Emoji->gameObject().ActiveSelf());
        }
        EXPECT_EQ(History()->ChildCount(), 0u);
    }
}

TEST_F(ChatTable, EmojiShowOnTheSenderSeatOnlyForKnownNumbers) {
    // Numbers start at 0 and sprite names at 1, so 0 shows emoji/1 and 11, the last valid number,
    // shows emoji/12. 12 and -1 are the nearest values outside the range.
    const struct {
        int number;
        const char* sprite;  // none: ignored
    } cases[] = {{0, "emoji/1"}, {11, "emoji/12"}, {12, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        Image* emoji = table.Seat(1)->Emoji.Get();
        // The clock does not move between cases, so an emoji from the one before could still be
        // showing and would blur whether this event changed anything.
        emoji->gameObject().SetActive(false);
        emoji->sprite.clear();
        LogCapture log;
        table.Feed(11, R"({"UserId":"1002","SmilyNumber":)" + std::to_string(c.number) + "}");
        if (c.sprite) {
            EXPECT_TRUE(emoji->gameObject().ActiveSelf());
            EXPECT_EQ(emoji->sprite, c.sprite);
        } else {
            EXPECT_FALSE(emoji->gameObject().ActiveSelf());
            EXPECT_TRUE(log.Contains("no emoji", LogLevel::Warning));
        }
    }
    EXPECT_EQ(History()->ChildCount(), 0u) << "emoji are not written into the history";
}

TEST_F(ChatTable, EmojiPanelSendsTheNumberOfTheTappedEmoji) {
    Click("ButtonSmiles");
    EXPECT_TRUE(Chat()->isEmojiOpen);
    EXPECT_FALSE(table.Shown("ButtonChat"));
    EXPECT_TRUE(table.Shown("ChatClosePopup"));
    table.driver.AdvanceSeconds(0.25);
    EXPECT_EQ(Chat()->SmilesPanel()->Position(), Chat()->SmilePosIn->Position());

    // The button named Emoji3 sends 2, because the numbers sent start at 0.
    Click("ChatPopUp/SmilesPanel/Emoji3");
    ASSERT_EQ(table.Raised(11).size(), 1u);
    const SmilyModel sent = ContentOf<SmilyModel>(table.Raised(11)[0]);
    EXPECT_EQ(sent.UserId, "1001");
    EXPECT_EQ(sent.SmilyNumber, 2);
    EXPECT_FALSE(Chat()->isEmojiOpen);
    EXPECT_TRUE(table.Shown("ButtonSmiles"));
    EXPECT_FALSE(table.Seat(0)->Emoji->gameObject().ActiveSelf());
    table.driver.AdvanceSeconds(0.25);
    // The closed emoji panel rests at ChatPosOut, the same place as the closed chat panel; its
    // open position has a marker of its own, SmilePosIn.
    EXPECT_EQ(Chat()->SmilesPanel()->Position(), Chat()->ChatPosOut->Position());
}

TEST_F(ChatTable, TappingOutsideClosesTheOpenPanel) {
    Click("ButtonChat");
    Click("ChatClosePopup");
    EXPECT_FALSE(Chat()->isChatOpen);
    EXPECT_TRUE(table.Shown("ButtonChat"));
    EXPECT_TRUE(table.Shown("ButtonSmiles"));
    EXPECT_FALSE(table.Shown("ChatClosePopup"));
    EXPECT_TRUE(table.Raised(9).empty());
}

TEST_F(ChatTable, OpeningTheChatClosesTheHandHistoryFirst) {
    Click("States/OpenBtn");
    StatePopUp* states = table.gamePlay->States->GetComponent<StatePopUp>();
    ASSERT_TRUE(states->IsStatePopUpVisible);
    Click("ButtonChat");
    EXPECT_FALSE(states->IsStatePopUpVisible);
    EXPECT_TRUE(table.Shown("States/OpenBtn"));
}

// A list fed while the panel has not been opened must be kept and shown at the first opening. A
// later event 24 replaces it and does not add to it.
TEST_F(ChatTable, AListSentBeforeThePanelFirstOpensIsShownWhenItOpens) {
    table.Feed(24, ReadyMadeMessages);
    Click("ButtonChat");
    EXPECT_EQ(List()->GetChatListList, (std::vector<std::string>{"Well played", "Good luck"}));
    table.Feed(24, R"([{"Id":"3","Message":"Hurry up","Method":"GetChatList"}])");  // the answer to opening
    EXPECT_EQ(List()->GetChatListList, std::vector<std::string>{"Hurry up"});
}

TEST_F(ChatTable, OpeningTheHandHistoryClosesTheChatAndTheEmoji) {
    for (const char* button : {"ButtonChat", "ButtonSmiles"}) {
        SCOPED_TRACE(button);
        Click(button);
        Click("States/OpenBtn");
        EXPECT_FALSE(Chat()->isChatOpen);
        EXPECT_FALSE(Chat()->isEmojiOpen);
        EXPECT_TRUE(table.Shown("ButtonChat"));
        EXPECT_FALSE(table.Shown("ChatClosePopup"));
        // Closing brings OpenBtn back, which the second round needs to click.
        Click("States/CloseBtn");
    }
}

TEST_F(ChatTable, EachListReplacesTheReadyMadeMessages) {
    Click("ButtonChat");
    table.Feed(24, ReadyMadeMessages);
    ASSERT_EQ(List()->itemCount, 2);
    table.Feed(24, R"([{"Id":"3","Message":"Hurry up","Method":"GetChatList"}])");
    EXPECT_EQ(List()->GetChatListList, std::vector<std::string>{"Hurry up"});
    table.Feed(24, "[]");
    EXPECT_EQ(List()->itemCount, 0);
    EXPECT_TRUE(table.gamePlay->chatmessga.empty());
    // itemCount and chatmessga are empty at once, but the cells are counted after a frame has run,
    // since removed objects may remain until then.
    table.driver.StepFrame();
    EXPECT_EQ(table.Find("ChatPopUp/MessagePanel/ChatList/Content")->ChildCount(), 0u);

    LogCapture log;
    // A single object where an array is expected is logged and adds nothing to the list, which
    // stays empty.
    table.Feed(24, R"({"Id":"4"})");
    EXPECT_TRUE(log.Contains("event 24", LogLevel::Warning));
    EXPECT_TRUE(table.gamePlay->chatmessga.empty());
}

// The fixture is used bare here, without the table and player events that ChatTable feeds. Both
// requests carry the local player's id, so without a seat they are dropped with a warning.
TEST(ChatBeforeSeating, NothingIsSentWhileTheLocalPlayerHasNoSeat) {
    TableFixture table;
    table.Open();
    LogCapture log;
    table.gamePlay->OpenChatPopUp();
    table.gamePlay->SendSmilesToServer(1);
    EXPECT_TRUE(table.Raised(25).empty());
    EXPECT_TRUE(table.Raised(11).empty());
    EXPECT_TRUE(log.Contains("not seated", LogLevel::Warning));
}
}  // namespace

// Long lists stay inside the message panel: the rows stack from the top of their list, which grows
// to hold them and is clipped to its view; the history keeps its newest line in sight.
TEST_F(ChatTable, LongListsScrollInsideThePanel) {
    // Eight ready-made rows and twelve history lines are enough to overflow their views, which the
    // later checks on the first and last row rely on.
    std::string messages = "[";
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) messages += ",";
        messages += R"({"Id":")" + std::to_string(i) + R"(","Message":"Line )" + std::to_string(i) + R"("})";
    }
    table.Feed(24, messages + "]");
    Click("ButtonChat");
    table.driver.AdvanceSeconds(0.25);
    for (int i = 1; i <= 12; ++i) {
        table.Feed(9, R"({"UserId":"1003","Message":"Message )" + std::to_string(i) + R"("})");
    }
    table.driver.StepFrame();

    const ObjectRect panel = ObjectRect::Of(*Chat()->MessagePanel());
    // Compares the four edges, each as centre minus or plus half the size. Half a unit of slack
    // keeps float rounding from failing a rectangle that ends right on the border.
    const auto inside = [](const ObjectRect& inner, const ObjectRect& outer) {
        return inner.centre.x - inner.halfWidth >= outer.centre.x - outer.halfWidth - 0.5f &&
               inner.centre.x + inner.halfWidth <= outer.centre.x + outer.halfWidth + 0.5f &&
               inner.centre.y - inner.halfHeight >= outer.centre.y - outer.halfHeight - 0.5f &&
               inner.centre.y + inner.halfHeight <= outer.centre.y + outer.halfHeight + 0.5f;
    };
    std::map<const GameObject*, ClipRect> clips;
    // Clip areas come from the drawing walk, keyed by object, because a row's own rectangle does
    // not show how its parents cut it.
    DrawOrder::ForEach(table.driver.GetEngine().Scenes(),
                       [&](GameObject& object, const ObjectRect&, const ClipRect& clip) { clips[&object] = clip; });
    const struct {
        GameObject* content;
        size_t rows;
        bool newestInSight;
    } lists[] = {{List()->Content.Get(), 8, false}, {History(), 12, true}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.content->Parent()->Name());
        const ObjectRect view = ObjectRect::Of(*list.content->Parent());
        EXPECT_TRUE(inside(view, panel));
        ASSERT_EQ(list.content->ChildCount(), list.rows);
        // Holds the bottom edge of the row before; y grows downwards, so the next row's top must
        // not be smaller. The start value is low enough for the first row to pass.
        float above = -1e9f;
        for (size_t i = 0; i < list.rows; ++i) {
            const ObjectRect row = ObjectRect::Of(*list.content->Child(i));
            EXPECT_TRUE(inside(row, ObjectRect::Of(*list.content))) << "row " << i;
            EXPECT_GE(row.centre.y - row.halfHeight, above) << "row " << i << " overlaps the one before";
            above = row.centre.y + row.halfHeight;
            const ClipRect& clip = clips[list.content->Child(i)];
            EXPECT_TRUE(clip.enabled && clip.top >= view.centre.y - view.halfHeight - 0.5f &&
                        clip.bottom <= view.centre.y + view.halfHeight + 0.5f)
                << "row " << i << " is not clipped to its view";
        }
        const ObjectRect first = ObjectRect::Of(*list.content->Child(0));
        const ObjectRect last = ObjectRect::Of(*list.content->Child(list.rows - 1));
        // Exactly one end of the list is in view: the last row for the history, the first for the
        // ready-made messages. Were the content shorter than its view, both ends would be visible
        // and one check would fail.
        EXPECT_EQ(inside(last, view), list.newestInSight);
        EXPECT_EQ(inside(first, view), !list.newestInSight);
    }

    // The ready-made messages scroll down to the last one.
    GameObject* cells = List()->Content.Get();
    // The distance is large instead of measured. The last cell must come to rest inside the view,
    // so the scroll has to stop at the end of the list.
    cells->Parent()->GetComponent<ScrollRect>()->ScrollBy(1000.f);
    EXPECT_TRUE(inside(ObjectRect::Of(*cells->Child(7)), ObjectRect::Of(*cells->Parent())));
}
