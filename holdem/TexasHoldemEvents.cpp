// The events a client raises: bets, chat lines, emoji, going to the background and back, and the
// request for the ready-made chat messages. Each is checked against the seat it comes from; what
// does not fit is logged and changes nothing.
#include "engine/json/Json.h"
#include "holdem/TableDirectory.h"
#include "holdem/TexasHoldemPlugin.h"
#include "net/ServiceFrameCodec.h"

namespace holdem {
namespace {
// The ready-made messages travel with this method name, which the chat list asks for.
constexpr const char* ChatListMethod = "GetChatList";

template <class Record>
std::optional<Record> ReadText(const JsonValue& content) {
    const auto text = content.AsString();
    if (!text) return std::nullopt;
    return Json::Read<Record>(*text);
}
}  // namespace

void TexasHoldemPlugin::Refuse(int actor, const std::string& why) {
    log_.Write(room_.NowMicros(), LogLevel::Warning, "TexasHoldem: room ", ServiceFrameCodec::Printable(config_.Room),
               ": actor ", actor, " sent ", why, "; ignored");
}

int TexasHoldemPlugin::ClaimedSeat(int actor, const std::string& userId, const char* what) {
    const int seat = SeatOfActor(actor);
    if (seat < 0) {
        Refuse(actor, std::string(what) + " without a seat");
        return -1;
    }
    if (seats_[static_cast<size_t>(seat)].UserId != userId) {
        Refuse(actor, std::string(what) + " in the name of account \"" + ServiceFrameCodec::Printable(userId) + "\"");
        return -1;
    }
    return seat;
}

void TexasHoldemPlugin::OnBet(int actor, const JsonValue& content) {
    const std::optional<BetModel> bet = ReadText<BetModel>(content);
    if (!bet) return Refuse(actor, "a bet that is no BetModel text");
    const int seat = ClaimedSeat(actor, bet->UserId, "a bet");
    if (seat < 0) return;
    const std::optional<BettingType> type = ParseBettingType(bet->BetType);
    if (!type) return Refuse(actor, "a bet of type \"" + ServiceFrameCodec::Printable(bet->BetType) + "\"");
    if (Act(seat, *type, bet->BetAmount, "a bet from actor " + std::to_string(actor))) return;
    // The client put its controls away when it sent the bet: on turn still, it gets them back.
    if (hand_ && hand_->SeatToAct() == seat) SendResume(actor);
}

void TexasHoldemPlugin::OnMessage(int actor, const JsonValue& content) {
    const std::optional<MessageModel> message = ReadText<MessageModel>(content);
    if (!message) return Refuse(actor, "a chat line that is no MessageModel text");
    if (ClaimedSeat(actor, message->UserId, "a chat line") < 0) return;
    if (message->Message.empty() || message->Message.size() > directory_.Settings().MaxMessageBytes) {
        return Refuse(actor, "a chat line of " + std::to_string(message->Message.size()) + " bytes");
    }
    SendToAll(Handler::Send_TextMessage, Text(*message));
}

void TexasHoldemPlugin::OnSmiley(int actor, const JsonValue& content) {
    const std::optional<SmilyModel> smiley = ReadText<SmilyModel>(content);
    if (!smiley) return Refuse(actor, "an emoji that is no SmilyModel text");
    if (ClaimedSeat(actor, smiley->UserId, "an emoji") < 0) return;
    if (smiley->SmilyNumber < 0 || smiley->SmilyNumber >= directory_.Settings().EmojiCount) {
        return Refuse(actor, "emoji number " + std::to_string(smiley->SmilyNumber));
    }
    SendToAll(Handler::Send_Smiley, Text(*smiley));
}

void TexasHoldemPlugin::OnBackground(int actor, const JsonValue& content) {
    const std::optional<bool> background = content.AsBool();
    if (!background) return Refuse(actor, "a background event that is no boolean");
    const int seat = SeatOfActor(actor);
    if (seat < 0) return Refuse(actor, "a background event without a seat");
    seats_[static_cast<size_t>(seat)].Background = *background;
    // Back in front: the table as it is now, with the turn under way and its time.
    if (!*background) SendResume(actor);
}

void TexasHoldemPlugin::OnChatList(int actor, const JsonValue& content) {
    const std::optional<MessageModel> request = ReadText<MessageModel>(content);
    if (!request) return Refuse(actor, "a chat list request that is no MessageModel text");
    if (ClaimedSeat(actor, request->UserId, "a chat list request") < 0) return;
    std::vector<ChatMessageModel> list;
    const std::vector<std::string>& messages = directory_.Settings().ChatMessages;
    for (size_t index = 0; index < messages.size(); ++index) {
        list.push_back({std::to_string(index + 1), messages[index], ChatListMethod});
    }
    SendTo(actor, Handler::ChatMessage, Text(list));
}

}  // namespace holdem
