#pragma once
// The web back end's record catalogue: its answer records (declared in net/, where the back end
// writes them, and reached here by their `JsonUtils::` names) and the client's own records that
// sit beside them. Member names are the JSON keys; an absent key leaves its member at the default
// (empty text, 0, false, empty list).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Decimal.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonValue.h"
#include "net/WebRpcAnswerRecords.h"

struct JsonUtils : WebRpcAnswerRecords {
    // The answer of "getGameTableRules" (a call of GameController only), kept under "table_rules".
    struct TableRules {
        std::string BootAmt;
        std::string MaxBlind;
        std::string MaxChaal;
        std::string MaxPot;
        JSON_RECORD(TableRules, BootAmt, MaxBlind, MaxChaal, MaxPot)
    };

    // Records of the client's own.

    struct CommonBonusPojo {
        std::string TotalHammer;
        std::string TotalCoins;
        std::string BonusCoins;
        std::string BonusHammer;
        JSON_RECORD(CommonBonusPojo, TotalHammer, TotalCoins, BonusCoins, BonusHammer)
    };

    struct IAPDataPojo {
        std::string PlanId;
        std::string ReceptDetail;
        JSON_RECORD(IAPDataPojo, PlanId, ReceptDetail)
    };

    struct BotPojo {
        std::string UserId;
        std::string Name;
        std::string Points;
        std::string Pic;
        std::string Method;
        std::string Hammer;
        std::string DeviceId;
        std::string IsGuest;
        std::string FacebookId;
        std::string Email;
        std::string DeviceType;
        std::string CreateDate;
        std::string Status;
        std::string PlayerId;
        std::string SessionKey;
        JSON_RECORD(BotPojo, UserId, Name, Points, Pic, Method, Hammer, DeviceId, IsGuest, FacebookId, Email,
                    DeviceType, CreateDate, Status, PlayerId, SessionKey)
    };

    struct ChattingMessagemain {
        std::vector<ChattingMessage> Items;
        JSON_RECORD(ChattingMessagemain, Items)
    };

    struct TablePotInfo {
        std::vector<TableInfo> Items;
        JSON_RECORD(TablePotInfo, Items)
    };

    struct RequestBuyChips {
        std::string UserId;
        std::string Email;
        std::string Mobile;
        JSON_RECORD(RequestBuyChips, UserId, Email, Mobile)
    };

    struct NickNameModelSend {
        std::string UserId;
        std::string NickName;
        JSON_RECORD(NickNameModelSend, UserId, NickName)
    };

    // Declared by the back end's catalogue; no exchange of this client carries them.

    struct StartGamePojo {
        std::string GameId;
        std::string RoomName;
        std::string GameName;
        std::string GameType;
        std::string ParticipentsIds;
        std::string UserId;
        std::string Method;
        JSON_RECORD(StartGamePojo, GameId, RoomName, GameName, GameType, ParticipentsIds, UserId, Method)
    };

    struct UpdateandSaveImagePath {
        std::string UserId;
        std::string Image;
        JSON_RECORD(UpdateandSaveImagePath, UserId, Image)
    };

    struct QuestionList {
        std::vector<GetScorePojo> list;
        JSON_RECORD(QuestionList, list)
    };

    struct CreatePrivateTable {
        std::string Exists;
        std::string TableNo;
        std::string TableName;
        std::string UserId;
        std::string Method;
        JSON_RECORD(CreatePrivateTable, Exists, TableNo, TableName, UserId, Method)
    };

    struct RefrralCodeData {
        std::string TotalHammer;
        std::string TotalCoins;
        std::string Status;
        std::string OfferCoins;
        std::string OfferHammer;
        std::string Method;
        std::string UserId;
        JSON_RECORD(RefrralCodeData, TotalHammer, TotalCoins, Status, OfferCoins, OfferHammer, Method, UserId)
    };

    struct InboxData {
        std::string Id;
        std::string UserId;
        std::string Msg;
        std::string IsType;
        std::string Method;
        JSON_RECORD(InboxData, Id, UserId, Msg, IsType, Method)
    };

    struct UpdateDeviceToken {
        std::string UserId;
        std::string DeviceToken;
        std::string Method;
        JSON_RECORD(UpdateDeviceToken, UserId, DeviceToken, Method)
    };

    struct RedeemOfferPojo {
        std::string Column1;
        JSON_RECORD(RedeemOfferPojo, Column1)
    };

    struct RangePojo {
        std::string StagePlanId;
        std::string StageName;
        std::string MinimumRange;
        std::string MaximumRange;
        std::string Extra;
        std::string CoinTransfer;
        std::string Method;
        JSON_RECORD(RangePojo, StagePlanId, StageName, MinimumRange, MaximumRange, Extra, CoinTransfer, Method)
    };

    struct AvtarData {
        std::vector<AvtarPojo> Items;
        JSON_RECORD(AvtarData, Items)
    };

    struct ChatMessagePojo {
        std::string Message;
        std::string Method;
        JSON_RECORD(ChatMessagePojo, Message, Method)
    };

    struct IAPPojo {
        std::string items;
        std::vector<IAPDataPojo> Items;
        JSON_RECORD(IAPPojo, items, Items)
    };

    struct PlanPurchaseDetail {
        std::string PlanId;
        std::string UserId;
        std::string Receipt;
        JSON_RECORD(PlanPurchaseDetail, PlanId, UserId, Receipt)
    };

    // Helpers.

    // An answer read whole, or "trimmed": the answer is a one-element array and its first and last
    // characters (the brackets) are dropped before the record is read.
    template <class R>
    static std::optional<R> ReadAnswer(std::string_view text, bool trimmed) {
        if (trimmed) {
            if (text.size() < 2) {
                Log::Warning("JsonUtils: answer of ", text.size(), " characters cannot be trimmed");
                return std::nullopt;
            }
            text = text.substr(1, text.size() - 2);
        }
        return Json::Read<R>(text);
    }

    // Top-level arrays as the object {"Items":[...]}.
    template <class T>
    struct JsonHelper {
        struct Wrapper {
            std::vector<T> Items;
            JSON_RECORD(Wrapper, Items)
        };

        static std::optional<std::vector<T>> FromJson(std::string_view text) {
            auto wrapper = Json::Read<Wrapper>(text);
            if (!wrapper) return std::nullopt;
            return std::move(wrapper->Items);
        }
        static std::string ToJson(const std::vector<T>& array) { return Json::Write(Wrapper{array}); }
        // The writer has one form, compact, so pretty printing gives the same text.
        static std::string ToJson(const std::vector<T>& array, bool /*prettyPrint*/) { return ToJson(array); }
    };

    // A flat reader for `[{"key":"value",...}]` answers without commas inside values: quotes are
    // removed, two characters cut from each end, pairs split at commas and key from value at
    // colons (a third colon-separated part is kept, later ones dropped), backslash escapes
    // resolved. Malformed text or a repeated key gives an empty map and a warning line.
    static std::map<std::string, std::string> dictionaryFromJson(std::string_view text);
};
