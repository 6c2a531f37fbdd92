/*
 * Checks how records declared with JSON_RECORD are written to JSON text and read back. The sample
 * structs cover the supported field types, and FullUser and FullUserText are the same record as a
 * value and as text, which the write and round-trip tests compare in both directions. The read
 * tests then cover what input may leave out, what it may spell differently and what rejects it. A
 * rejected read gives no record and logs one warning, which LogCapture collects. ReadInto differs
 * from Read in that it updates an existing record, leaving it unchanged on failure.
 */
#include "engine/json/Json.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/json/JsonRecord.h"
#include "tests/support/LogCapture.h"

namespace {

enum class Suit { Spades = 0, Hearts = 1, Diamonds = 2, Clubs = 3 };

struct CommunityCards {
    int32_t cardType = 0;
    int32_t cardNumber = 0;
    // Lets the tests compare whole cards, alone or inside vectors, with EXPECT_EQ.
    bool operator==(const CommunityCards&) const = default;
    JSON_RECORD(CommunityCards, cardType, cardNumber)
};

struct AvtarPojo {
    int32_t Id = 0;
    std::string Pic;
    JSON_RECORD(AvtarPojo, Id, Pic)
};

// Name and Level start at "Guest" and -1 rather than empty and zero, so a test can tell a field
// that was left alone from one that was cleared.
struct UserPojo {
    bool IsActive = false;
    std::string UserId;
    std::string Name = "Guest";
    int32_t Level = -1;
    int64_t Points = 0;
    double ActorScore = 0;
    float Ratio = 0;
    Decimal CashPoints;
    std::optional<std::string> CreateDate;
    std::optional<int32_t> Rank;
    std::vector<AvtarPojo> Avatars;
    std::vector<Decimal> Pots;
    Suit FavouriteSuit = Suit::Spades;
    CommunityCards LastCard;
    JsonValue FinalCards;
    JSON_RECORD(UserPojo, IsActive, UserId, Name, Level, Points, ActorScore, Ratio, CashPoints, CreateDate, Rank,
                Avatars, Pots, FavouriteSuit, LastCard, FinalCards)
};

struct Empty {
    JSON_RECORD(Empty)
};

// Covers containers inside containers. Flags is a case of its own, because std::vector<bool> hands
// out proxy objects instead of bool references, so code that binds bool& to an element does not
// compile for it.
struct Grid {
    std::vector<std::vector<int32_t>> Rows;
    std::vector<std::optional<int32_t>> Holes;
    std::vector<bool> Flags;
    JSON_RECORD(Grid, Rows, Holes, Flags)
};

// Every field of UserPojo set, so a round trip shows each type's text.
UserPojo FullUser() {
    UserPojo user;
    user.IsActive = true;
    // The quote, the backslash and the control bytes need escaping in JSON, while é is written as
    // it is. A hex escape takes in every hex digit that follows, so a letter from a to f in place
    // of é would become part of \x1f.
    user.UserId = "u-1\"\\\n\x01\x1fé";
    user.Name = "Ravi";
    user.Level = 7;
    // The lowest int64_t has no positive counterpart, so a writer that negated the value before
    // printing its digits would overflow.
    user.Points = std::numeric_limits<int64_t>::min();
    user.ActorScore = 0.1;
    // Widened to double, 0.1f is about 0.10000000149. The expected text 0.1 therefore needs the
    // number printed at float precision.
    user.Ratio = 0.1f;
    user.CashPoints = Decimal::Parse("1250.50").value();
    user.CreateDate = "2024-01-02";
    user.Avatars = {{1, "a.png"}, {2, "b.png"}};
    // The trailing zeros belong to the value: 0.00 must come back as 0.00, not as 0.
    user.Pots = {Decimal::Parse("0.00").value(), Decimal::Parse("-3.5").value()};
    user.FavouriteSuit = Suit::Clubs;
    user.LastCard = {2, 14};
    user.FinalCards = *Json::Parse(R"([{"x":1.50},"y",null,true])");
    return user;
}

const char* FullUserText =
    R"({"IsActive":true,"UserId":"u-1\"\\\u000a\u0001\u001fé","Name":"Ravi","Level":7,"Points":-9223372036854775808,)"
    R"("ActorScore":0.1,"Ratio":0.1,"CashPoints":1250.50,"CreateDate":"2024-01-02",)"
    R"("Avatars":[{"Id":1,"Pic":"a.png"},{"Id":2,"Pic":"b.png"}],"Pots":[0.00,-3.5],"FavouriteSuit":3,)"
    R"("LastCard":{"cardType":2,"cardNumber":14},"FinalCards":[{"x":1.50},"y",null,true]})";

TEST(JsonRecordWrite, KeysInDeclaredOrderWithEachTypesText) {
    EXPECT_EQ(Json::Write(FullUser()), FullUserText);
    // No value: the optional fields are left out, a null JsonValue is written as null.
    EXPECT_EQ(Json::Write(UserPojo{}),
              R"({"IsActive":false,"UserId":"","Name":"Guest","Level":-1,"Points":0,"ActorScore":0,"Ratio":0,)"
              R"("CashPoints":0,"Avatars":[],"Pots":[],"FavouriteSuit":0,"LastCard":{"cardType":0,"cardNumber":0},)"
              R"("FinalCards":null})");
    EXPECT_EQ(Json::Write(Empty{}), "{}");
    EXPECT_EQ(Json::Write(std::vector<CommunityCards>{{0, 2}, {3, 9}}),
              R"([{"cardType":0,"cardNumber":2},{"cardType":3,"cardNumber":9}])");
}

TEST(JsonRecordRead, RoundTripGivesEqualRecords) {
    const auto user = Json::Read<UserPojo>(FullUserText);
    ASSERT_TRUE(user.has_value());
    const UserPojo expected = FullUser();
    EXPECT_EQ(user->UserId, expected.UserId);
    EXPECT_EQ(user->Points, expected.Points);
    EXPECT_EQ(user->ActorScore, 0.1);
    EXPECT_EQ(user->Ratio, 0.1f);
    EXPECT_EQ(user->CashPoints.ToString(), "1250.50");
    EXPECT_EQ(user->Pots.at(0).ToString(), "0.00");
    EXPECT_EQ(user->CreateDate, "2024-01-02");
    EXPECT_FALSE(user->Rank.has_value());
    EXPECT_EQ(user->FavouriteSuit, Suit::Clubs);
    EXPECT_EQ(user->LastCard, (CommunityCards{2, 14}));
    EXPECT_EQ(user->FinalCards, expected.FinalCards);
    // Comparing the written text also covers the fields not checked one by one above, such as
    // Avatars and Level.
    EXPECT_EQ(Json::Write(*user), Json::Write(expected));

    Grid grid;
    grid.Rows = {{1, 2}, {}, {-3}};
    grid.Holes = {std::nullopt, 4};
    grid.Flags = {true, false};
    const std::string text = Json::Write(grid);
    // An empty optional inside an array is written as null, unlike an empty optional field, which
    // is left out. Dropping it here would move the 4 to index 0.
    EXPECT_EQ(text, R"({"Rows":[[1,2],[],[-3]],"Holes":[null,4],"Flags":[true,false]})");
    const auto back = Json::Read<Grid>(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Rows, grid.Rows);
    EXPECT_EQ(back->Holes, grid.Holes);
    EXPECT_EQ(back->Flags, grid.Flags);
}

TEST(JsonRecordRead, UnknownKeysSkippedAbsentKeysKeepDefaults) {
    // Skipped values must still be walked correctly: the brackets in the string "]}{" close
    // nothing, and 1e400, too large for a double, does no harm because no field asks for its
    // value. UserId comes twice and the later one wins.
    const auto user = Json::Read<UserPojo>(R"({
        "Extra": {"deep": [1, {"x": [true, null, "s", {"y": {}}]}, -2.5e3], "more": {}},
        "Level": 12,
        "List": [[[]], [{}], "]}{"],
        "Name": "Asha",
        "Flag": false, "Nothing": null, "Number": 1e400,
        "UserId": "first", "UserId": "second"
    })");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Level, 12);
    EXPECT_EQ(user->Name, "Asha");
    EXPECT_EQ(user->UserId, "second");
    EXPECT_FALSE(user->IsActive);
    EXPECT_TRUE(user->CashPoints.IsZero());
    EXPECT_TRUE(user->Avatars.empty());
    EXPECT_TRUE(user->FinalCards.IsNull());

    const auto defaults = Json::Read<UserPojo>("{}");
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->Name, "Guest");
    EXPECT_EQ(defaults->Level, -1);
    // Keys are matched exactly: case differs, so the field keeps its default.
    EXPECT_EQ(Json::Read<UserPojo>(R"({"level":5,"NAME":"x"})")->Level, -1);
    // An escaped key is the same key.
    EXPECT_EQ(Json::Read<UserPojo>(R"({"Us\u0065rId":"esc"})")->UserId, "esc");
}

TEST(JsonRecordRead, DecimalsComeFromTheirTextWithTheirScale) {
    // The long numbers have more digits than a double can hold, so they survive only if the
    // decimal is read straight from the text. An exponent is worked into the scale, 1.5e-2 giving
    // 0.015, and negative zero loses its sign but keeps its two places.
    const struct {
        const char* number;
        const char* text;
    } cases[] = {
        {"1250.50", "1250.50"},
        {"12345678901234567890.12", "12345678901234567890.12"},
        {"0.10000000000000000555", "0.10000000000000000555"},
        {"1.5e-2", "0.015"},
        {"-0.00", "0.00"},
        {"100", "100"},
    };
    for (const auto& c : cases) {
        const auto user = Json::Read<UserPojo>(std::string(R"({"CashPoints":)") + c.number + "}");
        ASSERT_TRUE(user.has_value()) << c.number;
        EXPECT_EQ(user->CashPoints.ToString(), c.text);
        // The comma ends the search text, so 100 would not match a longer number such as 100.0.
        // One always follows, since Avatars is written after CashPoints even when the optional
        // fields are left out.
        EXPECT_NE(Json::Write(*user).find(std::string(R"("CashPoints":)") + c.text + ","), std::string::npos);
    }
}

TEST(JsonRecordRead, NullLeavesTheDefault) {
    const auto user = Json::Read<UserPojo>(
        R"({"Level":null,"Name":null,"CashPoints":null,"CreateDate":null,"Avatars":null,"LastCard":null,)"
        R"("FinalCards":null,"Pots":[1.5,null]})");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Level, -1);
    EXPECT_EQ(user->Name, "Guest");
    EXPECT_FALSE(user->CreateDate.has_value());
    EXPECT_TRUE(user->Avatars.empty());
    EXPECT_EQ(user->LastCard, CommunityCards{});
    // A null array item still takes its place, holding the element type's default, so later items
    // keep their index.
    ASSERT_EQ(user->Pots.size(), 2u);
    EXPECT_EQ(user->Pots[1].ToString(), "0");

    const auto withNullItem = Json::Read<UserPojo>(R"({"Avatars":[{"Id":4},null]})");
    ASSERT_TRUE(withNullItem.has_value());
    ASSERT_EQ(withNullItem->Avatars.size(), 2u);
    EXPECT_EQ(withNullItem->Avatars[1].Id, 0);
}

// One bad input and two pieces of text that must both appear in the single warning it causes.
struct RejectCase {
    const char* text;
    const char* where;  // key path in the log line
    const char* why;
};

TEST(JsonRecordRead, WrongKindRejectsTheWholeRecordWithALogLine) {
    // Some values sit just outside their type: 3000000000 is over the int32_t limit of 2147483647,
    // 9223372036854775808 is one over the int64_t limit, and 1e39 fits a double but not a float.
    // Errors inside a nested record give the full path and the name of the inner record. The Extra
    // rows show that an unknown key's value must still be well formed.
    const RejectCase cases[] = {
        {R"({"Level":"5"})", "at Level", "expected a whole number, got text"},
        {R"({"Level":1.5})", "at Level", "expected a whole number"},
        {R"({"Level":3000000000})", "at Level", "out of range"},
        {R"({"Points":9223372036854775808})", "at Points", "out of range"},
        {R"({"Points":1e30})", "at Points", "out of range"},
        {R"({"IsActive":1})", "at IsActive", "expected a boolean, got a number"},
        {R"({"IsActive":"true"})", "at IsActive", "expected a boolean, got text"},
        {R"({"UserId":12})", "at UserId", "expected text, got a number"},
        {R"({"CashPoints":"12.50"})", "at CashPoints", "expected a number, got text"},
        {R"({"CashPoints":01.50})", "at CashPoints", "malformed number"},
        {R"({"CashPoints":1.50x})", "at CashPoints", "malformed number"},
        {R"({"CashPoints":1e40})", "at CashPoints", "out of the decimal range"},
        {R"({"ActorScore":1e400})", "at ActorScore", "out of range"},
        {R"({"Ratio":1e39})", "at Ratio", "out of range"},
        {R"({"Avatars":{"Id":1}})", "at Avatars", "expected an array, got an object"},
        {R"({"LastCard":[]})", "at LastCard", "expected an object, got an array"},
        {R"({"Avatars":[{"Id":1},{"Id":"2"}]})", "at Avatars[1].Id (AvtarPojo)", "expected a whole number"},
        {R"({"LastCard":{"cardNumber":true}})", "at LastCard.cardNumber (CommunityCards)", "expected a whole number"},
        {R"({"CreateDate":false})", "at CreateDate", "expected text, got a boolean"},
        {R"({"FavouriteSuit":"Clubs"})", "at FavouriteSuit", "expected a whole number"},
        {R"({"Extra":[1,2,]})", "at Extra", "malformed JSON"},
        {R"({"Extra":tru})", "at Extra", "malformed JSON"},
        {R"({"Extra":-})", "at Extra", "malformed number"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count of one line below belongs to this input alone.
        LogCapture log;
        EXPECT_FALSE(Json::Read<UserPojo>(c.text).has_value()) << c.text;
        ASSERT_EQ(log.Lines().size(), 1u) << c.text;
        const std::string& line = log.Lines()[0];
        EXPECT_NE(line.find("cannot read UserPojo"), std::string::npos) << line;
        EXPECT_NE(line.find(c.where), std::string::npos) << line;
        EXPECT_NE(line.find(c.why), std::string::npos) << line;
        EXPECT_TRUE(log.Contains("UserPojo", LogLevel::Warning));
    }
}

TEST(JsonRecordRead, WholeNumbersInOtherFormsFillIntegers) {
    // An integer field goes by the value, not the spelling: 2.0 and 1e3 are whole and accepted,
    // where 1.5 is rejected. Rank shows the same for an optional integer.
    const auto user = Json::Read<UserPojo>(R"({"Level":2.0,"Points":1e3,"Rank":-0})");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->Level, 2);
    EXPECT_EQ(user->Points, 1000);
    EXPECT_EQ(user->Rank, 0);
    // A double cannot hold this number and would round it up to 2^63, out of range, so plain
    // integers have to be read without passing through one.
    EXPECT_EQ(Json::Read<UserPojo>(R"({"Points":9223372036854775807})")->Points, std::numeric_limits<int64_t>::max());
}

TEST(JsonRecordRead, MalformedOrTruncatedDocumentsGiveNothing) {
    // Besides broken syntax, this holds sound JSON of the wrong kind, such as 42 and [], since a
    // record needs an object. The last rows are bad strings: a byte that is not UTF-8, a raw
    // control byte, an unknown escape, a lone surrogate and a surrogate pair in the wrong order.
    const char* cases[] = {
        "", "   ", "null", "42", "\"text\"", "true", "{", R"({"Level":1)", R"({"Level":)", R"({"Level")",
        R"({"Level":1}})", R"({"Level":1} x)", R"({"Level":1}{})", "{'Level':1}", R"({"Level":1,})", R"({"Level" 1})",
        R"({"Level":1 "Name":"x"})", R"({Level:1})", "{\"Name\":\"\xff\"}", "{\"Name\":\"a\x01\"}", R"({"Name":"\q"})",
        R"({"Name":"\ud800"})", R"({"Name":"\udc00\ud800"})", "[]",
    };
    for (const char* text : cases) {
        LogCapture log;
        EXPECT_FALSE(Json::Read<UserPojo>(text).has_value()) << text;
        EXPECT_EQ(log.Lines().size(), 1u) << text;
    }
}

TEST(JsonRecordRead, StringsAreUnescapedToUtf8) {
    const auto user = Json::Read<UserPojo>(R"({"UserId":"\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t\u0000x","Name":"ठीक"})");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->UserId, std::string("\xC3\xA9\xF0\x9F\x98\x80\"\\/\b\f\n\r\t\0x", 16));
    EXPECT_EQ(user->Name, "ठीक");
    EXPECT_EQ(Json::Read<UserPojo>(Json::Write(*user))->UserId, user->UserId);
}

TEST(JsonRecordRead, ListAnswers) {
    // Blanks around the document are allowed. The second card has no cardType and so gets the
    // default 0.
    const auto cards = Json::Read<std::vector<CommunityCards>>(R"( [{"cardType":1,"cardNumber":14},{"cardNumber":2}] )");
    ASSERT_TRUE(cards.has_value());
    EXPECT_EQ(*cards, (std::vector<CommunityCards>{{1, 14}, {0, 2}}));
    EXPECT_TRUE(Json::Read<std::vector<CommunityCards>>("[]")->empty());

    LogCapture log;
    EXPECT_FALSE(Json::Read<std::vector<CommunityCards>>(R"({"cardType":1})").has_value());
    EXPECT_TRUE(log.Contains("cannot read list of CommunityCards", LogLevel::Warning));
    // One bad item rejects the whole list, including the good item before it. With no outer key,
    // the path starts at the index.
    EXPECT_FALSE(Json::Read<std::vector<CommunityCards>>(R"([{"cardType":1},{"cardType":"x"}])").has_value());
    EXPECT_TRUE(log.Contains("at [1].cardType", LogLevel::Warning));
}

TEST(JsonRecordRead, ReadIntoKeepsAbsentFieldsAndIsAllOrNothing) {
    UserPojo user = FullUser();
    // Shows how each kind of field is updated: the array is replaced, going from two avatars to
    // one, while the nested record is merged, so LastCard takes cardType 1 and keeps cardNumber
    // 14. A null empties the optional CreateDate.
    ASSERT_TRUE(Json::ReadInto(R"({"Level":9,"CreateDate":null,"Avatars":[{"Id":5}],"LastCard":{"cardType":1}})", user));
    EXPECT_EQ(user.Level, 9);
    EXPECT_EQ(user.Name, "Ravi");
    EXPECT_FALSE(user.CreateDate.has_value());
    ASSERT_EQ(user.Avatars.size(), 1u);
    EXPECT_EQ(user.Avatars[0].Id, 5);
    EXPECT_EQ(user.LastCard, (CommunityCards{1, 14}));

    const std::string before = Json::Write(user);
    LogCapture log;
    // The bad value comes last, after three fields that read well. None of those may reach user,
    // so the changes can take effect only once the whole text has been accepted.
    EXPECT_FALSE(Json::ReadInto(R"({"Level":10,"Name":"changed","Avatars":[],"IsActive":"no"})", user));
    EXPECT_EQ(Json::Write(user), before);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(JsonRecordRead, DocumentSizeAndDepthAreBounded) {
    LogCapture log;
    // The outer object counts as the first level, so depth - 1 arrays go inside it: nested(64) is
    // one object around 63 arrays, exactly at the default limit.
    const auto nested = [](int depth) {
        return R"({"Level":1,"Extra":)" + std::string(static_cast<size_t>(depth - 1), '[') +
               std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    EXPECT_TRUE(Json::Read<UserPojo>(nested(64)).has_value());
    EXPECT_FALSE(Json::Read<UserPojo>(nested(65)).has_value());
    EXPECT_TRUE(log.Contains("nesting deeper than 64", LogLevel::Warning));
    // The limit must stop the read on the way down, since following this many levels by recursion
    // could exhaust the stack.
    EXPECT_FALSE(Json::Read<UserPojo>(nested(100000)).has_value());
    EXPECT_TRUE(Json::Read<UserPojo>(nested(10), JsonLimits{.MaxDepth = 10}).has_value());
    EXPECT_FALSE(Json::Read<UserPojo>(nested(11), JsonLimits{.MaxDepth = 10}).has_value());
    // Brackets inside strings do not nest.
    EXPECT_TRUE(Json::Read<UserPojo>(R"({"Name":")" + std::string(200, '[') + R"(\"{{{"})").has_value());

    const std::string big = R"({"Name":")" + std::string(2000, 'x') + R"("})";
    // The byte limit is inclusive: a document of exactly MaxBytes is read, and one byte more is
    // refused.
    EXPECT_TRUE(Json::Read<UserPojo>(big, JsonLimits{.MaxBytes = big.size()}).has_value());
    EXPECT_FALSE(Json::Read<UserPojo>(big, JsonLimits{.MaxBytes = big.size() - 1}).has_value());
    EXPECT_TRUE(log.Contains("over the limit", LogLevel::Warning));
    EXPECT_FALSE(Json::Read<UserPojo>(R"({"Name":")" + std::string(1 << 20, 'x') + R"("})").has_value());
}

}  // namespace
