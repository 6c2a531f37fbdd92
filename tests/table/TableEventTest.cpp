/*
 * Checks how table events become typed records. One group reads each record from JSON and writes
 * it back, expecting identical text. The other passes a code and content to Decode and looks at
 * the record, at the special forms of pot, text and presence contents, and at contents that must
 * be refused. The sample strings at the top are shared by both groups and nested inside larger
 * samples.
 */
#include "table/TableEvent.h"

#include <gtest/gtest.h>

#include <functional>

#include "table/UnusedTableShapes.h"
#include "tests/support/LogCapture.h"

namespace {
// Every key of each record in declared order with a value other than the default, so a key the
// record spells differently comes back as a default under its own name.
const std::string Board = R"([{"cardType":0,"cardNumber":14},{"cardType":3,"cardNumber":2}])";
// Reused alone, inside lists and within the resume sample. The score of 1250.5 has a fraction, so
// it also shows that this field is not limited to whole numbers.
const std::string Player =
    R"({"ActorNr":2,"DbUserId":"42","UserName":"Ravi","ActorScore":1250.5,"Position":3,"UserId":"room-2",)"
    R"("PlayerState":"Active","PlayerType":"D","BootAmountDeduct":10,"IsBackground":true,"IsBot":true})";
// The amounts are written as 10.00 and 20.50 on purpose: the round trip passes only if trailing
// zeros are kept.
const std::string Turn =
    R"({"ActorNr":2,"UserId":"room-2","DbUserId":"42","PlayerState":"Active","PlayerType":"D","IsBot":true,)"
    R"("Position":3,"BootAmountDeduct":10.00,"IsBackground":true,"CanCall":true,"CanAllIn":true,"CanCheck":true,)"
    R"("CanBet":true,"CanRaise":true,"CanFold":true,"TotalDoneBetAmount":40,"minBet":20.50,"maxBet":1250.50,)"
    R"("currentPotAmount":310.25,"isBigblind":true,"isSmallblind":true})";
// The score and maxBet are above nine billion, beyond 32 bits, so a narrower field would not bring
// them back.
const std::string Leave =
    R"({"ActorNr":4,"UserId":"room-4","UserName":"Bot 4","ActorScore":9000000000,"DbUserId":"77",)"
    R"("PlayerState":"InActive","PlayerType":"P","IsBot":true,"Position":4,"BootAmountDeduct":5,)"
    R"("IsBackground":true,"CanCall":true,"CanAllIn":true,"CanCheck":true,"CanBet":true,"CanRaise":true,)"
    R"("CanFold":true,"TotalDoneBetAmount":30,"raiseCount":2,"minBet":10,"maxBet":9000000001,"isBigblind":true,)"
    R"("isSmallblind":true})";

// One row of the round-trip table. The function pointer hides the record type, so that rows for
// different records fit in one array.
struct Sample {
    const char* record;
    std::string text;
    std::optional<std::string> (*roundTrip)(std::string_view text);
};

// Reads the text as R and writes it again. A text that cannot be read gives none, which never
// equals the sample and so fails the comparison.
template <class R>
std::optional<std::string> RoundTrip(std::string_view text) {
    const auto record = Json::Read<R>(text);
    if (!record) return std::nullopt;
    return Json::Write(*record);
}

// These rows are built from the strings above when the program starts. Initialisation within a
// file follows the order of definition, so Board, Player, Turn and Leave must stay ahead of this
// array. Texts are compact and in the record's key order, because the output is compared character
// by character.
const Sample samples[] = {
    {"TableInfo",
     R"({"TableType":"SitnGo","BigBlind":50.00,"SmallBlind":25.00,"MaxPlayer":9,"MaxPot":1000.5,)"
     R"("IsGameStarted":true,"IsCardsDistributed":true,"CommunityCards":)" +
         Board + R"(,"CrrentPot":300,"TableFor":"Cash"})",
     &RoundTrip<TableInfo>},
    {"PlayerInfo", "[" + Player + "]", &RoundTrip<std::vector<PlayerInfo>>},
    {"BootDetectionInfo",
     R"([{"ActorNr":2,"UserId":"room-2","DbUserId":"42","PlayerState":"Active","PlayerType":"D","IsBot":true,)"
     R"("Position":3,"BootAmountDeduct":25,"IsBackground":true,"isSmallblind":true,"isBigblind":true}])",
     &RoundTrip<std::vector<BootDetectionInfo>>},
    {"TurnHandler", Turn, &RoundTrip<TurnHandler>},
    {"BetModel", R"({"UserId":"42","BetAmount":1250.50,"BetType":"Raise"})", &RoundTrip<BetModel>},
    {"PlayerCards",
     R"([{"ActorNr":2,"Possition":3,"Cards":[{"cardType":1,"cardNumber":13},{"cardType":2,"cardNumber":7}],)"
     R"("FinalCards":{"rank":"Pair","cards":[1,2.50]}}])",
     &RoundTrip<std::vector<PlayerCards>>},
    {"WinnerInFo",
     R"([{"ActorNr":2,"UserId":"room-2","UserName":"Ravi","ActorScore":1550.75,"DbUserId":"42",)"
     R"("IsBackground":true,"PlayerState":"Active","PlayerType":"D","Position":3,"WinAmount":300.50,)"
     R"("WinReason":"Full House","winLevel":6,"WinningCards":)" +
         Board + R"(,"PotNumber":1}])",
     &RoundTrip<std::vector<WinnerInFo>>},
    {"LeavePlayer", Leave, &RoundTrip<LeavePlayer>},
    {"ResumePlayer",
     R"({"CommunityCard":)" + Board + R"(,"actorlist":[)" + Player + R"(],"CurrentPlayerTurn":)" + Turn +
         R"(,"potvalue":310,"RemainTime":12})",
     &RoundTrip<ResumePlayer>},
    {"PotAmountCollection", R"([{"PotValue":120.50,"PotNumber":1,"TotalPot":400}])",
     &RoundTrip<std::vector<PotAmountCollection>>},
    {"ReturnChipsModel", R"({"Position":3,"Score":9000000000,"ReturnedChips":4000000000})", &RoundTrip<ReturnChipsModel>},
    {"MessageModel", R"({"UserId":"42","Message":"gg"})", &RoundTrip<MessageModel>},
    {"SmilyModel", R"({"UserId":"42","SmilyNumber":7})", &RoundTrip<SmilyModel>},
    {"ChatMessageModel", R"([{"Id":"1","Message":"Nice hand","Method":"GetChatMessage"}])",
     &RoundTrip<std::vector<ChatMessageModel>>},
    {"Actorlist",
     R"({"ActorNr":4,"UserId":"room-4","UserName":"Bot 4","ActorScore":900,"DbUserId":"77",)"
     R"("PlayerState":"InActive","PlayerType":"P","IsBot":true,"Position":4,"BootAmountDeduct":5,)"
     R"("IsBackground":true,"CanCall":true,"CanAllIn":true,"CanCheck":true,"CanBet":true,"CanRaise":true,)"
     R"("CanFold":true,"TotalDoneBetAmount":30,"raiseCount":2,"minBet":10,"maxBet":90,"isBigblind":true,)"
     R"("isSmallblind":true})",
     &RoundTrip<Actorlist>},
    {"PlayerFold",
     R"({"ActorNr":4,"UserId":"room-4","DbUserId":"77","PlayerState":"Active","PlayerType":"P","IsBot":true,)"
     R"("Position":4,"BootAmountDeduct":5,"IsBackground":true,"CanCall":true,"CanAllIn":true,"CanCheck":true,)"
     R"("CanBet":true,"CanRaise":true,"minBlind":1,"maxBlind":2,"minRaise":3,"maxRaise":4})",
     &RoundTrip<PlayerFold>},
};

TEST(TableEventRecords, EverySampleReadsEveryKeyAndWritesTheSameText) {
    for (const Sample& sample : samples) {
        SCOPED_TRACE(sample.record);
        // Comparing text catches a lost key, a changed order and a reformatted number in one
        // check.
        EXPECT_EQ(sample.roundTrip(sample.text), sample.text);
    }
}

// Wraps JSON text as a string value, the form in which most events carry their record; numbers and
// booleans are passed as values of their own.
JsonValue Text(const std::string& text) { return JsonValue::FromString(text); }

// A code, its content and a check of the decoded record. The check returns nothing, so assertions
// that stop early can be used inside it.
struct DecodeCase {
    uint8_t code;
    JsonValue content;
    std::function<void(const TableEvent&)> check;
};

// Several contents leave out many of the record's keys, so these cases also show that an absent
// key does not make decoding fail.
TEST(TableEventDecode, EachCodeGivesItsRecord) {
    const DecodeCase cases[] = {
        {1, Text(R"({"TableType":"HoldemTable","MaxPlayer":9,"CommunityCards":)" + Board + "}"),
         [](const TableEvent& e) {
             // Get gives a pointer, tested here before use so that a wrong record type fails the
             // case instead of crashing.
             const auto* table = e.Get<TableInfo>();
             ASSERT_TRUE(table);
             EXPECT_EQ(table->MaxPlayer, 9);
             // The cards must keep their order and both of their numbers, not just their count.
             EXPECT_EQ(table->CommunityCards, (std::vector<CommunityCards>{{0, 14}, {3, 2}}));
         }},
        {2, Text("[" + Player + "," + Player + "]"),
         [](const TableEvent& e) { ASSERT_EQ(e.Get<std::vector<PlayerInfo>>()->size(), 2u); }},
        {3, Text(R"([{"UserId":"room-2","BootAmountDeduct":25,"isSmallblind":true,"isBigblind":true}])"),
         [](const TableEvent& e) {
             const auto& blind = e.Get<std::vector<BootDetectionInfo>>()->at(0);
             // One entry may carry both blinds at once; neither flag excludes the other.
             EXPECT_TRUE(blind.isSmallblind && blind.isBigblind);
             EXPECT_EQ(blind.BootAmountDeduct, 25);
         }},
        {5, Text(R"([{"Possition":3,"Cards":[{"cardType":1,"cardNumber":13}]}])"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<std::vector<PlayerCards>>()->at(0).Cards[0], (Card{1, 13})); }},
        {6, Text(Board), [](const TableEvent& e) { EXPECT_EQ(e.Get<std::vector<CommunityCards>>()->size(), 2u); }},
        {7, Text(Turn), [](const TableEvent& e) { EXPECT_EQ(e.Get<TurnHandler>()->maxBet.ToString(), "1250.50"); }},
        {8, Text(R"({"UserId":"42","BetAmount":20.50,"BetType":"Call"})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<BetModel>()->BetAmount.ToString(), "20.50"); }},
        {9, Text(R"({"UserId":"42","Message":"gg"})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<MessageModel>()->Message, "gg"); }},
        // One player object, handled as a list of one.
        {10, Text(Player),
         [](const TableEvent& e) {
             const auto* players = e.Get<std::vector<PlayerInfo>>();
             ASSERT_TRUE(players);
             // Stops the check before the first element is read from a list that might be empty.
             ASSERT_EQ(players->size(), 1u);
             EXPECT_EQ((*players)[0].Position, 3);
         }},
        {11, Text(R"({"UserId":"42","SmilyNumber":7})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<SmilyModel>()->SmilyNumber, 7); }},
        {12, Text(R"({"UserId":"room-2","BetAmount":0,"BetType":"Fold"})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<BetModel>()->BetType, "Fold"); }},
        {14, Text(R"([{"UserId":"room-2","WinAmount":300.50,"WinReason":"Flush","PotNumber":1}])"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<std::vector<WinnerInFo>>()->at(0).WinAmount.ToString(), "300.50"); }},
        {17, Text(Leave), [](const TableEvent& e) { EXPECT_EQ(e.Get<LeavePlayer>()->maxBet, 9000000001); }},
        {18, JsonValue::FromBool(true), [](const TableEvent& e) { EXPECT_EQ(*e.Get<bool>(), true); }},
        // The resume entries carry keys of the wider seat shape; they are skipped.
        {19,
         Text(R"({"actorlist":[{"ActorNr":1,"CanCall":true,"raiseCount":2,"UserName":"Ravi"}],)"
              R"("CurrentPlayerTurn":{"Position":2,"UserName":"x","raiseCount":1,"minBet":10},"RemainTime":9})"),
         [](const TableEvent& e) {
             const auto* resume = e.Get<ResumePlayer>();
             ASSERT_TRUE(resume);
             EXPECT_EQ(resume->actorlist.at(0).UserName, "Ravi");
             // The minimum bet arrives as the plain number 10 and is compared as a decimal value.
             EXPECT_EQ(resume->CurrentPlayerTurn.minBet, Decimal(10));
             EXPECT_EQ(resume->RemainTime, 9);
         }},
        {21, Text(R"([{"PotValue":120.50,"PotNumber":0},{"PotValue":40,"PotNumber":1}])"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<std::vector<PotAmountCollection>>()->at(1).PotNumber, 1); }},
        {22, Text(R"({"Position":3,"Score":5000,"ReturnedChips":200})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<ReturnChipsModel>()->ReturnedChips, 200); }},
        {24, Text(R"([{"Id":"1","Message":"Nice hand"}])"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<std::vector<ChatMessageModel>>()->at(0).Message, "Nice hand"); }},
        {25, Text(R"({"UserId":"42","Message":""})"),
         [](const TableEvent& e) { EXPECT_EQ(e.Get<MessageModel>()->UserId, "42"); }},
    };
    // Runs the shared steps for each case: decode, confirm that the event reports the same code,
    // then hand it to the case's own check.
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        const auto decoded = TableEvent::Decode(c.code, c.content);
        // An assertion, because the lines below dereference the event.
        ASSERT_TRUE(decoded.Event) << decoded.Failure;
        EXPECT_EQ(static_cast<int>(decoded.Event->Code), c.code);
        c.check(*decoded.Event);
    }
}

TEST(TableEventDecode, PotTextAndPresenceForms) {
    // Reduces a pot event to one comparable result with three outcomes: "failed" if it did not
    // decode, the amount as text, or none if it decoded without an amount. The word keeps a
    // refused event apart from one that just has no amount.
    const auto pot = [](const JsonValue& content) -> std::optional<std::string> {
        const auto decoded = TableEvent::Decode(4, content);
        if (!decoded.Event) return "failed";
        const auto& amount = decoded.Event->Get<PotUpdate>()->PotAmount;
        return amount ? std::optional(amount->ToString()) : std::nullopt;
    };
    // A number and a text with a thousands comma give the same amount, with the decimals kept.
    // Empty text and missing content both decode, but to no amount.
    EXPECT_EQ(pot(*JsonValue::FromNumberText("1250.50")), "1250.50");
    EXPECT_EQ(pot(Text("1,250.50")), "1250.50");
    EXPECT_EQ(pot(Text("")), std::nullopt);
    EXPECT_EQ(pot(JsonValue()), std::nullopt);

    // Dereferences the event directly, so it suits only contents that are expected to decode.
    const auto text = [](const JsonValue& content) { return *TableEvent::Decode(16, content).Event->Get<std::string>(); };
    // Text passes through unchanged, quotes included. A number becomes its digits, and a boolean
    // is spelled with a capital, as False.
    EXPECT_EQ(text(Text("\"_42.\"")), "\"_42.\"");
    EXPECT_EQ(text(*JsonValue::FromNumberText("42")), "42");
    EXPECT_EQ(text(JsonValue::FromBool(false)), "False");

    // These codes report just whether there was content. A null value counts as absent, while an
    // empty text counts as present.
    for (const uint8_t code : {13, 15, 20, 23, 26}) {
        SCOPED_TRACE(static_cast<int>(code));
        EXPECT_FALSE(TableEvent::Decode(code, JsonValue()).Event->Get<ContentPresence>()->Present);
        EXPECT_TRUE(TableEvent::Decode(code, Text("")).Event->Get<ContentPresence>()->Present);
    }
}

TEST(TableEventDecode, AWrongFormFailsOnlyThatEventWithALogLine) {
    // Pairs of code and content that must be refused. The first two carry a valid board under the
    // codes 0 and 27, so the code alone is at fault. The others use a known code with the wrong
    // kind of value, the wrong shape, or a number that does not fit, such as 1e40 for a
    // whole-number score. Text saying true is not accepted where a boolean is expected.
    const std::pair<uint8_t, JsonValue> bad[] = {
        {0, Text(Board)},
        {27, Text(Board)},
        {255, JsonValue()},
        {1, *JsonValue::FromNumberText("1")},          // not text
        {1, Text("{\"MaxPlayer\":")},                  // not JSON
        {1, Text(Board)},                              // a list, not the record
        {2, Text(Player)},                             // the record, not a list
        {6, Text(R"([{"cardType":"0"}])")},            // wrong kind inside
        {7, Text(R"({"minBet":"20"})")},
        {10, Text("[" + Player + "]")},                // already a list: [[...]]
        {10, JsonValue::FromBool(true)},
        {17, Text(R"({"ActorScore":1250.5})")},        // a long with a fraction
        {22, Text(R"({"Score":1e40})")},
        {24, JsonValue()},
        {4, JsonValue::FromBool(true)},
        {4, Text("ten")},
        {16, JsonValue()},
        {16, JsonValue::MakeArray()},
        {18, Text("true")},
    };
    for (const auto& [code, content] : bad) {
        SCOPED_TRACE(static_cast<int>(code));
        // A new capture for each case, so a warning from an earlier one cannot satisfy the check.
        LogCapture log;
        const auto decoded = TableEvent::Decode(code, content);
        EXPECT_FALSE(decoded.Event);
        // The reason must reach the caller as well as the log, since other tests print it when
        // decoding fails.
        EXPECT_FALSE(decoded.Failure.empty());
        // The warning has to name the code, so that the event can be found from the log.
        EXPECT_TRUE(log.Contains("Table event " + std::to_string(code), LogLevel::Warning));
        // The next event is unaffected.
        EXPECT_TRUE(TableEvent::Decode(6, Text(Board)).Event);
    }
}
}  // namespace
