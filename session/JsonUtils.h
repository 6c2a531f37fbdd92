#pragma once
// The web back end's answer records and the client's own records that sit beside them. Member
// names are the JSON keys; an absent key leaves its member at the default (empty text, 0, false,
// empty list).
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
#include "session/UserPojo.h"

struct JsonUtils {
    // Answer records.

    struct PlayNowTableModel {
        std::string TableName;
        std::string LobbyName;
        Decimal SmallBlind;
        Decimal BigBlind;
        Decimal MinBuyIn;
        Decimal MaxBuyIn;
        Decimal PotAmount;
        std::string TableType;
        bool IsActive = false;
        Decimal Maxplayer;
        Decimal Rake;
        std::string TableFor;
        std::string Method;
        JSON_RECORD(PlayNowTableModel, TableName, LobbyName, SmallBlind, BigBlind, MinBuyIn, MaxBuyIn, PotAmount,
                    TableType, IsActive, Maxplayer, Rake, TableFor, Method)
    };

    struct HoldemNoLimitTableModel {
        std::string returnMethod;
        std::string tableName;
        std::string lobbyName;
        int32_t smallBlind = 0;
        int32_t bigBlind = 0;
        int32_t minBuyIn = 0;
        int32_t maxBuyIn = 0;
        JsonValue maxPotAmount;
        std::string tableType;
        int32_t maxPlayer = 0;
        int32_t currentPlayers = 0;
        Decimal Rake;
        std::string TableFor;
        JSON_RECORD(HoldemNoLimitTableModel, returnMethod, tableName, lobbyName, smallBlind, bigBlind, minBuyIn,
                    maxBuyIn, maxPotAmount, tableType, maxPlayer, currentPlayers, Rake, TableFor)
    };

    struct Tournaments {
        std::string returnMethod;
        std::string TurnamentName;
        int32_t smallBlind = 0;
        int32_t bigBlind = 0;
        double Enterfees = 0;
        double Winprice = 0;
        std::string tableType;
        int32_t maxPlayer = 0;
        int32_t currentPlayers = 0;
        Decimal Rake;
        std::string tableFor;
        std::string LobbyName;
        JSON_RECORD(Tournaments, returnMethod, TurnamentName, smallBlind, bigBlind, Enterfees, Winprice, tableType,
                    maxPlayer, currentPlayers, Rake, tableFor, LobbyName)
    };

    struct AvtarPojo {
        std::string Image;
        std::string Method;
        std::string ImageType;
        JSON_RECORD(AvtarPojo, Image, Method, ImageType)
    };

    struct GetScorePojo {
        std::string Points;
        std::string Hammer;
        std::string TableCoin;
        std::string CoinLength;
        std::string Method;
        std::string UserId;
        std::string Name;
        std::string PlayerId;
        std::string SessionKey;
        std::string DeviceToken;
        std::string IsActive;
        std::string StatusMessage;
        std::string IsSessionKey;
        std::string SessionError;
        Decimal CashPoints;
        std::string AgentId;
        bool IsAgentActive = false;
        JSON_RECORD(GetScorePojo, Points, Hammer, TableCoin, CoinLength, Method, UserId, Name, PlayerId, SessionKey,
                    DeviceToken, IsActive, StatusMessage, IsSessionKey, SessionError, CashPoints, AgentId,
                    IsAgentActive)
    };

    struct InviteData {
        std::string RefferCode;
        std::string InvitorHammer;
        std::string InvitorCoins;
        std::string InviteeHammer;
        std::string InviteeCoins;
        std::string Method;
        JSON_RECORD(InviteData, RefferCode, InvitorHammer, InvitorCoins, InviteeHammer, InviteeCoins, Method)
    };

    struct BonusData {
        std::string UserId;
        std::string BonusCoins;
        std::string BonusHammer;
        std::string TotalHammer;
        std::string TotalCoins;
        std::string LastRedeemed;
        std::string CurrentDate;
        std::string UpComingRedeemOn;
        std::string Method;
        JSON_RECORD(BonusData, UserId, BonusCoins, BonusHammer, TotalHammer, TotalCoins, LastRedeemed, CurrentDate,
                    UpComingRedeemOn, Method)
    };

    struct GiftPojo {
        std::string OfferId;
        std::string OfferCoins;
        std::string OfferHammer;
        std::string OfferMessage;
        std::string TotalCoins;
        std::string TotalHammer;
        std::string Status;
        std::string Method;
        JSON_RECORD(GiftPojo, OfferId, OfferCoins, OfferHammer, OfferMessage, TotalCoins, TotalHammer, Status, Method)
    };

    struct CommonUserData {
        std::vector<AvtarPojo> AvatarImage;
        std::vector<GetScorePojo> Score;
        std::vector<InviteData> invitedate;
        std::vector<BonusData> bonustime;
        std::vector<GiftPojo> redeemoffer;
        JSON_RECORD(CommonUserData, AvatarImage, Score, invitedate, bonustime, redeemoffer)
    };

    using UserPojo = ::UserPojo;

    struct NickNameModel {
        std::string UserId;
        std::string NickName;
        bool Status = false;
        std::string Msg;
        std::string Method;
        JSON_RECORD(NickNameModel, UserId, NickName, Status, Msg, Method)
    };

    struct UserPasswordForgetResponse {
        bool IsStatus = false;
        std::string Msg;
        std::string Method;
        JSON_RECORD(UserPasswordForgetResponse, IsStatus, Msg, Method)
    };

    struct SignUpBenefit {
        std::string GuestPoint;
        std::string GuestHammer;
        std::string FacebookPoint;
        std::string FacebookHammer;
        std::string CurrentVersion;
        std::string MaxCoinLength;
        std::string Method;
        JSON_RECORD(SignUpBenefit, GuestPoint, GuestHammer, FacebookPoint, FacebookHammer, CurrentVersion,
                    MaxCoinLength, Method)
    };

    // The table rules of the catalogue; the table event record of the same name is another one.
    struct TableInfo {
        std::string Id;
        std::string TableType;
        std::string BootAmount;
        std::string MaxBlind;
        std::string MaxChaal;
        std::string MaxPot;
        std::string CreateDate;
        std::string Method;
        JSON_RECORD(TableInfo, Id, TableType, BootAmount, MaxBlind, MaxChaal, MaxPot, CreateDate, Method)
    };

    struct ChattingMessage {
        std::string Id;
        std::string Message;
        std::string Method;
        JSON_RECORD(ChattingMessage, Id, Message, Method)
    };

    struct CommonUserDataPojo {
        std::vector<SignUpBenefit> signupbenefit;
        std::vector<TableInfo> tablerules;
        std::vector<ChattingMessage> chatmessages;
        JSON_RECORD(CommonUserDataPojo, signupbenefit, tablerules, chatmessages)
    };

    struct GetBuyPlan {
        std::string PlanId;
        std::string PlanName;
        std::string PurType;
        std::string Coins;
        std::string Hammer;
        std::string PlanPrice;
        std::string Extra;
        std::string Method;
        std::string TotalCoins;
        std::string TotalHammer;
        std::string StoreKey;
        bool IsActive = false;
        std::string CreateDate;
        JSON_RECORD(GetBuyPlan, PlanId, PlanName, PurType, Coins, Hammer, PlanPrice, Extra, Method, TotalCoins,
                    TotalHammer, StoreKey, IsActive, CreateDate)
    };

    struct PlanPurchagePojo {
        std::vector<GetBuyPlan> NormalPlan;
        std::vector<GetBuyPlan> VipPlan;
        JSON_RECORD(PlanPurchagePojo, NormalPlan, VipPlan)
    };

    struct GetBuyChipsResponse {
        bool Status = false;
        std::string Msg;
        std::string Url;
        std::string Method;
        JSON_RECORD(GetBuyChipsResponse, Status, Msg, Url, Method)
    };

    // The answer of "getGameTableRules", kept under "table_rules".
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
