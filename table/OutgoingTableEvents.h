#pragma once
// The contents of the events the client raises. Each goes out reliably to everyone in the room;
// the client shows its own bet, line or emoji only when the table logic sends it back.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"
#include "net/Handler.h"
#include "session/MultiplayerClient.h"

struct OutgoingTableEvent {
    static constexpr bool Reliable = true;
    static constexpr EventReceivers Receivers = EventReceivers::All;

    Handler Code = Handler::PlaceBet;
    JsonValue Content;
};

class OutgoingTableEvents {
public:
    // Event 8: a BetModel with the amount text read as a decimal ("0" for a check or a fold). None,
    // with a warning line, when the amount is not a number.
    static std::optional<OutgoingTableEvent> PlaceBet(const std::string& userId, std::string_view bettingAmount,
                                                      const std::string& bettingType);
    // Event 9: a MessageModel with the chat line.
    static OutgoingTableEvent SendMessage(const std::string& userId, const std::string& message);
    // Event 11: a SmilyModel.
    static OutgoingTableEvent SendSmiley(const std::string& userId, int32_t smileNumber);
    // Event 18: the boolean itself, true when going to the background.
    static OutgoingTableEvent Background(bool isBackground);
    // Event 25: a MessageModel; the chat panel sends it with the empty text when it opens.
    static OutgoingTableEvent SendChatResponse(const std::string& userId, const std::string& message);
};
