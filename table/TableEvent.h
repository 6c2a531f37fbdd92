#pragma once
// A received table event: its code and its content decoded into the record of that code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Decimal.h"
#include "engine/json/Json.h"
#include "engine/json/JsonValue.h"
#include "net/Card.h"
#include "net/Handler.h"
#include "net/TableEventRecords.h"

// Codes 13, 15, 20, 23 and 26, where only the content's presence counts.
struct ContentPresence {
    bool Present = false;
};

// Code 4: the pot, or none when the content was empty.
struct PotUpdate {
    std::optional<Decimal> PotAmount;
};

// What each code decodes into: TableInfo (1); a list of PlayerInfo (2, and 10 as a list of the
// one player); lists of BootDetectionInfo (3), PlayerCards (5), CommunityCards (6), WinnerInFo
// (14), PotAmountCollection (21), ChatMessageModel (24); PotUpdate (4); TurnHandler (7);
// BetModel (8, 12); MessageModel (9, 25); SmilyModel (11); the content's text form (16);
// LeavePlayer (17); the boolean (18); ResumePlayer (19); ReturnChipsModel (22); ContentPresence
// (13, 15, 20, 23, 26).
using TableEventContent =
    std::variant<ContentPresence, TableInfo, std::vector<PlayerInfo>, std::vector<BootDetectionInfo>, PotUpdate,
                 std::vector<PlayerCards>, std::vector<CommunityCards>, TurnHandler, BetModel, MessageModel, SmilyModel,
                 std::vector<WinnerInFo>, std::string, LeavePlayer, bool, ResumePlayer,
                 std::vector<PotAmountCollection>, ReturnChipsModel, std::vector<ChatMessageModel>>;

struct TableEventDecoding;

class TableEvent {
public:
    static constexpr uint8_t FirstCode = 1;
    static constexpr uint8_t LastCode = 26;
    // The sender of the events the room's table logic raises: no player has it, as the service
    // numbers players from 1.
    static constexpr int TableLogicSender = 0;

    Handler Code = Handler::TableInfo;
    TableEventContent Content;

    // The record of `Content`'s kind, or null for another kind.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&Content);
    }

    // Any code of the enumeration, with the content in the form that code carries. A byte outside
    // the enumeration, or a content of the wrong form, is a failure with a warning line.
    static TableEventDecoding Decode(uint8_t code, const JsonValue& content);

    // Codes whose content is the JSON text of a record or of a list of records.
    static bool CarriesJsonText(Handler code);

    // The pieces Decode is made of, for handlers that act before reading the content.
    // JSON text of a record (or of a list): the content must be text.
    template <class T>
    static std::optional<T> ReadJson(const JsonValue& content) {
        const auto text = content.AsString();
        if (!text) return std::nullopt;
        return Json::Read<T>(*text);
    }
    // A number, or a decimal's text; none inside when the content is absent or empty text.
    static std::optional<PotUpdate> ReadPot(const JsonValue& content);
    // The content as text: a string as it is, a number's text, "True" or "False".
    static std::optional<std::string> TextForm(const JsonValue& content);
};

struct TableEventDecoding {
    std::optional<TableEvent> Event;
    std::string Failure;  // why there is no event
};
