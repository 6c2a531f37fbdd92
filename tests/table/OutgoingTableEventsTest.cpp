/*
 * Checks the events the client raises: the code each carries and the exact text of its content.
 * The last test feeds them through the incoming decoder, so that both directions agree on the
 * format.
 */
#include "table/OutgoingTableEvents.h"

#include <gtest/gtest.h>

#include "table/TableEvent.h"
#include "tests/support/LogCapture.h"

namespace {
// Reads the content as text; value() throws if the content is of another kind, which fails the
// test.
std::string ContentText(const OutgoingTableEvent& event) { return std::string(event.Content.AsString().value()); }

TEST(OutgoingTableEvents, PlaceBetCarriesTheAmountAsADecimal) {
    // Amounts are typed text and leave as bare JSON numbers. The comma and the outer spaces go,
    // but the decimals stay as typed: "1,250.50" becomes 1250.50, not 1250.5.
    const struct {
        const char* amount;
        const char* type;
        const char* content;
    } cases[] = {
        {"0", "Check", R"({"UserId":"42","BetAmount":0,"BetType":"Check"})"},
        {"0", "Fold", R"({"UserId":"42","BetAmount":0,"BetType":"Fold"})"},
        {"1,250.50", "Raise", R"({"UserId":"42","BetAmount":1250.50,"BetType":"Raise"})"},
        {" 20 ", "Call", R"({"UserId":"42","BetAmount":20,"BetType":"Call"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto event = OutgoingTableEvents::PlaceBet("42", c.amount, c.type);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->Code, Handler::PlaceBet);
        EXPECT_EQ(ContentText(*event), c.content);
    }
    LogCapture log;
    // Empty text and text with a number only at its start give no event; "12abc" is not taken as
    // 12.
    EXPECT_FALSE(OutgoingTableEvents::PlaceBet("42", "", "Bet"));
    EXPECT_FALSE(OutgoingTableEvents::PlaceBet("42", "12abc", "Bet"));
    EXPECT_TRUE(log.Contains("PlaceBet", LogLevel::Warning));
}

TEST(OutgoingTableEvents, ChatEmojiAndBackgroundContents) {
    // The quotes inside the message must come out escaped, or the content would not be valid JSON.
    const auto message = OutgoingTableEvents::SendMessage("42", "say \"hi\"");
    EXPECT_EQ(message.Code, Handler::Send_TextMessage);
    EXPECT_EQ(ContentText(message), R"({"UserId":"42","Message":"say \"hi\""})");

    const auto smiley = OutgoingTableEvents::SendSmiley("42", 7);
    EXPECT_EQ(smiley.Code, Handler::Send_Smiley);
    EXPECT_EQ(ContentText(smiley), R"({"UserId":"42","SmilyNumber":7})");

    // An empty message still makes an event with its Message key present.
    const auto chat = OutgoingTableEvents::SendChatResponse("42", "");
    EXPECT_EQ(chat.Code, Handler::SendChatMessage);
    EXPECT_EQ(ContentText(chat), R"({"UserId":"42","Message":""})");

    // This content is a plain boolean rather than JSON text, so it is compared as a value and not
    // through ContentText.
    EXPECT_EQ(OutgoingTableEvents::Background(true).Content, JsonValue::FromBool(true));
    EXPECT_EQ(OutgoingTableEvents::Background(false).Code, Handler::BackgroundForground);
}

TEST(OutgoingTableEvents, WhatTheClientRaisesDecodesOnTheOtherSide) {
    // PlaceBet returns an optional, which is dereferenced here because this amount is valid. The
    // bet must stay first, as the check after the loop reads raised[0].
    const OutgoingTableEvent raised[] = {
        *OutgoingTableEvents::PlaceBet("42", "99.90", "Bet"),
        OutgoingTableEvents::SendMessage("42", "gg"),
        OutgoingTableEvents::SendSmiley("42", 3),
        OutgoingTableEvents::Background(true),
        OutgoingTableEvents::SendChatResponse("42", ""),
    };
    for (const auto& event : raised) {
        SCOPED_TRACE(HandlerName(event.Code));
        const auto decoded = TableEvent::Decode(static_cast<uint8_t>(event.Code), event.Content);
        ASSERT_TRUE(decoded.Event) << decoded.Failure;
    }
    // Code 8 is the placed bet; the trailing zero of 99.90 survives the whole trip.
    EXPECT_EQ(TableEvent::Decode(8, raised[0].Content).Event->Get<BetModel>()->BetAmount.ToString(), "99.90");
}
}  // namespace
