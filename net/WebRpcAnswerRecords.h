/*
 * Gives each kind of back-end answer a plain struct whose JSON_RECORD line lists its members for
 * the JSON code. The small records come first, and CommonUserData, CommonUserDataPojo and
 * PlanPurchagePojo then gather them into lists, so a change to a small record also changes the
 * answers that contain it. Spelling, letter case and type differ between records that look alike,
 * and as member names are the keys, evening them out would change the wire format.
 */
#pragma once
// The web back end's answer records: what every back-end call is answered with. Member names are
// the JSON keys; an absent key leaves its member at the default (empty text, 0, false, empty
// list). The back end writes them and the client reads them (session/JsonUtils.h gives them their
// `JsonUtils::` names), so both ends agree on every key and type.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonValue.h"
#include "net/UserPojo.h"

// Serves as a scope for the nested records and has no data of its own.
struct WebRpcAnswerRecords {
    // Stakes, buy-ins and pot are Decimal here, whereas HoldemNoLimitTableModel has whole numbers
    // for its blinds and buy-ins. The two also spell their keys differently (SmallBlind,
    // smallBlind), so one cannot stand in for the other.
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
        // A Decimal, although the other table records have an int32_t for it; convert it before
        // comparing it with a count of players.
        Decimal Maxplayer;
        Decimal Rake;
        std::string TableFor;
        std::string Method;
        JSON_RECORD(PlayNowTableModel, TableName, LobbyName, SmallBlind, BigBlind, MinBuyIn, MaxBuyIn, PotAmount,
                    TableType, IsActive, Maxplayer, Rake, TableFor, Method)
    };

    // Blinds and buy-ins are int32_t, so a stake such as 0.5 has no exact place here.
    struct HoldemNoLimitTableModel {
        std::string returnMethod;
        std::string tableName;
        std::string lobbyName;
        int32_t smallBlind = 0;
        int32_t bigBlind = 0;
        int32_t minBuyIn = 0;
        int32_t maxBuyIn = 0;
        // Kept as a raw JSON value instead of a fixed C++ type, so a reader has to look at what
        // kind of value it holds before using it.
        JsonValue maxPotAmount;
        std::string tableType;
        int32_t maxPlayer = 0;
        int32_t currentPlayers = 0;
        // This key and the next start with a capital, unlike the rest of the record; the case is
        // part of the key.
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
        // The fee and the prize are binary floating point, which cannot hold a value such as 0.1
        // exactly, so do not test them for equality. Rake below is a Decimal.
        double Enterfees = 0;
        double Winprice = 0;
        std::string tableType;
        int32_t maxPlayer = 0;
        int32_t currentPlayers = 0;
        Decimal Rake;
        // Starts with a small letter here, but is TableFor in the two table records above.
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

    // Mixes types: Points and TableCoin come as text and CashPoints as a Decimal, so the texts
    // need parsing before any sum.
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
        // Text here, but a bool in UserPojo: its content has to be compared, since a text of
        // "false" is still not empty.
        std::string IsActive;
        std::string StatusMessage;
        std::string IsSessionKey;
        std::string SessionError;
        Decimal CashPoints;
        std::string AgentId;
        // An absent key and a false one look the same here, whereas the optional in UserPojo keeps
        // them apart.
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

    // Amounts and dates alike are texts, and each is empty when its key is absent, so parsing has
    // to allow for empty input.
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
        // Text in this record, while Status in NickNameModel and GetBuyChipsResponse is a bool.
        std::string Status;
        std::string Method;
        JSON_RECORD(GiftPojo, OfferId, OfferCoins, OfferHammer, OfferMessage, TotalCoins, TotalHammer, Status, Method)
    };

    // Each part is a list, even where a reader wants a single entry. An absent part leaves its
    // list empty, so check for that before taking the first element.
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
        // The key is IsStatus here, not Status as in NickNameModel.
        bool IsStatus = false;
        std::string Msg;
        std::string Method;
        JSON_RECORD(UserPasswordForgetResponse, IsStatus, Msg, Method)
    };

    // The numbers, the version and the length limit are all texts, so comparing them directly
    // would order "10" before "9".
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

    // Its member names are all in small letters, unlike the type names of the entries they hold.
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
        // A plan that comes without this key reads as inactive.
        bool IsActive = false;
        std::string CreateDate;
        JSON_RECORD(GetBuyPlan, PlanId, PlanName, PurType, Coins, Hammer, PlanPrice, Extra, Method, TotalCoins,
                    TotalHammer, StoreKey, IsActive, CreateDate)
    };

    // Both lists hold the same record, so a key added to GetBuyPlan appears in normal and VIP
    // plans alike.
    struct PlanPurchagePojo {
        std::vector<GetBuyPlan> NormalPlan;
        std::vector<GetBuyPlan> VipPlan;
        JSON_RECORD(PlanPurchagePojo, NormalPlan, VipPlan)
    };

    // Status starts as false and Url as empty text, so an answer lacking both keys reads as not
    // successful and has no address to open.
    struct GetBuyChipsResponse {
        bool Status = false;
        std::string Msg;
        std::string Url;
        std::string Method;
        JSON_RECORD(GetBuyChipsResponse, Status, Msg, Url, Method)
    };
};
