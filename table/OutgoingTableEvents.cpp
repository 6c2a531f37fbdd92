/*
 * Builds the events the client raises, pairing a Handler code with its content, and leaves the
 * sending to the caller. Chat, emoji and bet events go through Carrying, which writes a record as
 * JSON; the background event holds a bare boolean.
 */
#include "table/OutgoingTableEvents.h"

#include "engine/Decimal.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/TableEventRecords.h"

namespace {
template <class Record>
OutgoingTableEvent Carrying(Handler code, const Record& record) {
    return OutgoingTableEvent{code, JsonValue::FromString(Json::Write(record))};
}
}  // namespace

// The amount is parsed before a record is built, so callers must check for an empty result and
// send nothing then.
std::optional<OutgoingTableEvent> OutgoingTableEvents::PlaceBet(const std::string& userId,
                                                                std::string_view bettingAmount,
                                                                const std::string& bettingType) {
    const auto amount = Decimal::ParseLoose(bettingAmount);
    if (!amount) {
        Log::Warning("PlaceBet: the amount \"", bettingAmount, "\" is not a number; no ", bettingType, " is sent");
        return std::nullopt;
    }
    return Carrying(Handler::PlaceBet, BetModel{userId, *amount, bettingType});
}

OutgoingTableEvent OutgoingTableEvents::SendMessage(const std::string& userId, const std::string& message) {
    return Carrying(Handler::Send_TextMessage, MessageModel{userId, message});
}

OutgoingTableEvent OutgoingTableEvents::SendSmiley(const std::string& userId, int32_t smileNumber) {
    return Carrying(Handler::Send_Smiley, SmilyModel{userId, smileNumber});
}

OutgoingTableEvent OutgoingTableEvents::Background(bool isBackground) {
    return OutgoingTableEvent{Handler::BackgroundForground, JsonValue::FromBool(isBackground)};
}

// Uses the same record as SendMessage; the handler code alone tells the two apart.
OutgoingTableEvent OutgoingTableEvents::SendChatResponse(const std::string& userId, const std::string& message) {
    return Carrying(Handler::SendChatMessage, MessageModel{userId, message});
}
