/*
 * Turns a raw table event, a code byte plus a JSON value, into a TableEvent whose Content holds
 * the type that belongs to the code. Decode checks the code, chooses the reader by it and returns
 * either an Event or a Failure text with a logged warning. Most codes carry JSON inside a string,
 * which goes through ReadRecord and ReadJson; the pot, text form, boolean and presence codes are
 * read from the value itself. No state is kept between calls.
 */
#include "table/TableEvent.h"

#include "engine/Log.h"

namespace {
// Reads the JSON text of `T`, naming the record in the failure.
template <class T>
bool ReadRecord(const JsonValue& content, std::string_view record, TableEventContent& out, std::string& failure) {
    // Tested apart from the parsing, so that the warning tells a value of the wrong kind from text
    // that does not parse.
    if (!content.IsString()) {
        failure = "the content is not text";
        return false;
    }
    auto value = TableEvent::ReadJson<T>(content);
    if (!value) {
        failure = "the content is not JSON of " + std::string(record);
        return false;
    }
    // The type T selects the variant's alternative, so it must be the one that handlers later ask
    // for through Get.
    out = std::move(*value);
    return true;
}
}  // namespace

bool TableEvent::CarriesJsonText(Handler code) {
    switch (code) {
        case Handler::UpdatePotAmount:
        case Handler::LowFund:
        case Handler::RestartGame:
        case Handler::TournamentOver:
        case Handler::BackgroundForground:
        case Handler::AlreadyPlaying:
        case Handler::FundExceed:
        case Handler::BotReplyMessage: return false;
        // The cast back to a number rejects values outside the enumeration: 0 and 27 end up here
        // and give false, while 1 gives true.
        default: return static_cast<uint8_t>(code) >= FirstCode && static_cast<uint8_t>(code) <= LastCode;
    }
}

// Has three outcomes: nullopt for content of the wrong form, a PotUpdate without an amount for
// null or empty text, and a PotUpdate with the amount otherwise. Callers must test both levels,
// since an empty pot message is a valid one.
std::optional<PotUpdate> TableEvent::ReadPot(const JsonValue& content) {
    if (content.IsNull()) return PotUpdate{};
    if (content.IsNumber()) {
        const auto amount = content.AsDecimal();
        if (!amount) return std::nullopt;
        return PotUpdate{amount};
    }
    const auto text = content.AsString();
    if (!text) return std::nullopt;
    if (text->empty()) return PotUpdate{};
    const auto amount = Decimal::ParseLoose(*text);
    if (!amount) return std::nullopt;
    return PotUpdate{amount};
}

std::optional<std::string> TableEvent::TextForm(const JsonValue& content) {
    if (const auto text = content.AsString()) return std::string(*text);
    // Keeps the number's own text rather than converting it, so its digits are not reformatted.
    if (content.IsNumber()) return std::string(content.NumberText());
    if (const auto flag = content.AsBool()) return std::string(*flag ? "True" : "False");
    return std::nullopt;
}

TableEventDecoding TableEvent::Decode(uint8_t code, const JsonValue& content) {
    TableEventDecoding result;
    // Has to come before the cast to Handler, so that the switch meets codes 1 to 26 alone.
    if (code < FirstCode || code > LastCode) {
        result.Failure = "no such code";
        Log::Warning("Table event ", static_cast<int>(code), ": ", result.Failure);
        return result;
    }
    // Filled in place, which spares a move of the record.
    TableEvent& event = result.Event.emplace();
    event.Code = static_cast<Handler>(code);
    // An alias of the returned Failure: what the readers write here reaches the caller without a
    // copy. It stays empty on success.
    std::string& failure = result.Failure;
    bool ok = false;
    switch (event.Code) {
        case Handler::TableInfo: ok = ReadRecord<TableInfo>(content, "TableInfo", event.Content, failure); break;
        case Handler::PlayerInfo:
            ok = ReadRecord<std::vector<PlayerInfo>>(content, "a list of PlayerInfo", event.Content, failure);
            break;
        case Handler::BootAmount:
            ok = ReadRecord<std::vector<BootDetectionInfo>>(content, "a list of BootDetectionInfo", event.Content,
                                                             failure);
            break;
        case Handler::UpdatePotAmount:
            if (auto pot = ReadPot(content)) {
                event.Content = *pot;
                ok = true;
            } else {
                failure = "the content is not an amount";
            }
            break;
        case Handler::PlayerCards:
            ok = ReadRecord<std::vector<PlayerCards>>(content, "a list of PlayerCards", event.Content, failure);
            break;
        case Handler::CommunityCards:
            ok = ReadRecord<std::vector<CommunityCards>>(content, "a list of CommunityCards", event.Content, failure);
            break;
        case Handler::TurnStatus: ok = ReadRecord<TurnHandler>(content, "TurnHandler", event.Content, failure); break;
        case Handler::PlaceBet:
        case Handler::PlayerFold: ok = ReadRecord<BetModel>(content, "BetModel", event.Content, failure); break;
        case Handler::Send_TextMessage:
        case Handler::SendChatMessage: ok = ReadRecord<MessageModel>(content, "MessageModel", event.Content, failure); break;
        case Handler::NewPlayer:
            // One player object, read as the list of that one player.
            if (const auto text = content.AsString()) {
                // Wrapping the object's text in brackets turns {...} into [{...}], so codes 2 and
                // 10 yield the same Content type and can share a handler.
                ok = ReadRecord<std::vector<PlayerInfo>>(JsonValue::FromString("[" + std::string(*text) + "]"),
                                                         "a PlayerInfo", event.Content, failure);
            } else {
                failure = "the content is not text";
            }
            break;
        case Handler::Send_Smiley: ok = ReadRecord<SmilyModel>(content, "SmilyModel", event.Content, failure); break;
        case Handler::Winner:
            ok = ReadRecord<std::vector<WinnerInFo>>(content, "a list of WinnerInFo", event.Content, failure);
            break;
        case Handler::TournamentOver:
            if (auto text = TextForm(content)) {
                event.Content = std::move(*text);
                ok = true;
            } else {
                failure = "the content has no text form";
            }
            break;
        case Handler::PlayerLeave: ok = ReadRecord<LeavePlayer>(content, "LeavePlayer", event.Content, failure); break;
        case Handler::BackgroundForground:
            if (const auto flag = content.AsBool()) {
                event.Content = *flag;
                ok = true;
            } else {
                failure = "the content is not a boolean";
            }
            break;
        case Handler::ForgroundData: ok = ReadRecord<ResumePlayer>(content, "ResumePlayer", event.Content, failure); break;
        case Handler::PotAmountCollection:
            ok = ReadRecord<std::vector<PotAmountCollection>>(content, "a list of PotAmountCollection", event.Content,
                                                               failure);
            break;
        case Handler::ReturnChips:
            ok = ReadRecord<ReturnChipsModel>(content, "ReturnChipsModel", event.Content, failure);
            break;
        case Handler::ChatMessage:
            ok = ReadRecord<std::vector<ChatMessageModel>>(content, "a list of ChatMessageModel", event.Content,
                                                            failure);
            break;
        case Handler::LowFund:
        case Handler::RestartGame:
        case Handler::AlreadyPlaying:
        case Handler::FundExceed:
        case Handler::BotReplyMessage:
            // Presence means "not null": false, 0 or an empty string still count as present.
            event.Content = ContentPresence{!content.IsNull()};
            ok = true;
            break;
    }
    if (!ok) {
        Log::Warning("Table event ", static_cast<int>(code), " ", HandlerName(event.Code), ": ", failure);
        // Removes the partly filled event, so the caller finds no Event beside a Failure. It must
        // follow the warning, because event refers into this optional.
        result.Event.reset();
    }
    return result;
}
