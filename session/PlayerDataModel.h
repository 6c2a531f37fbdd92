#pragma once
// The local player's record: stored under "player_data", published (without its secrets) as the
// player property "profile", and read by every room player for the seat pictures. Field order is
// key order.
#include <optional>
#include <string>

#include "engine/Decimal.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

struct UserPojo;

struct PlayerDataModel {
    int32_t QuorixID = -1;
    std::string UserID;
    std::string FacebookID;
    std::string UserEmail;
    std::string UserName = "Guest";
    std::string ProfilePicUrl;
    std::string FacebookAccessToken;
    std::string UniqueDeviceIdentifier;
    std::string PlatformName;
    std::string Score = "0";
    std::string Level;
    std::string Hammer;
    std::optional<std::string> CreateDate;
    std::string DeviceType;
    std::string IsGuest = "1";
    std::optional<std::string> DeviceToken;
    std::optional<std::string> RefferCode;
    std::optional<std::string> RefferalUrl;
    std::string PlayerId;
    std::string SessionKey;
    std::string Difference = "0";
    std::string TableCoin;
    std::optional<std::string> Action;
    Decimal CashPoints;
    std::optional<std::string> PhoneNumber;
    std::optional<std::string> Password;
    std::optional<std::string> LoginId;
    std::optional<std::string> AgentId;
    bool IsAgentActive = false;

    // Copies what the user record carries; fields it lacks keep their values, except the texts
    // the back end always owns (player number, session key, table coins), which become empty.
    void SaveFromUserResponse(const UserPojo& user);
    // The copy every player in the room may read: what signs this player in or reaches them
    // (session key, password and access token, device identifier and token, Facebook id, e-mail
    // address, phone number) is empty. Seats and lobby read only name, picture and amounts.
    PlayerDataModel WithoutSecrets() const;

    JSON_RECORD(PlayerDataModel, QuorixID, UserID, FacebookID, UserEmail, UserName, ProfilePicUrl, FacebookAccessToken,
                UniqueDeviceIdentifier, PlatformName, Score, Level, Hammer, CreateDate, DeviceType, IsGuest, DeviceToken,
                RefferCode, RefferalUrl, PlayerId, SessionKey, Difference, TableCoin, Action, CashPoints, PhoneNumber,
                Password, LoginId, AgentId, IsAgentActive)
};
