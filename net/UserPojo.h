/*
 * Carries one account as plain data, with no behaviour beyond the JSON_RECORD list at the end.
 * Wherever a field is std::optional, code can tell a value that was not set from an empty text or
 * a zero; the plain bools start as false and cannot show that difference.
 */
#pragma once
// The back end's user record: the answer of "CreateProfile" and the stored sign-in answer. The
// back end writes it and the client reads it with the same declaration.
#include <optional>
#include <string>

#include "engine/Decimal.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"

struct UserPojo {
    bool IsActive = false;
    std::optional<std::string> UserId;
    std::optional<std::string> Name;
    std::optional<std::string> Points;
    std::optional<std::string> Pic;
    std::optional<std::string> Method;
    std::optional<std::string> DeviceId;
    std::optional<std::string> IsGuest;
    std::optional<std::string> FacebookId;
    std::optional<std::string> Email;
    std::optional<std::string> DeviceType;
    std::optional<std::string> CreateDate;
    std::optional<std::string> DeviceToken;
    std::optional<std::string> RefferCode;
    std::optional<std::string> RefferalUrl;
    std::optional<std::string> PlayerId;
    std::optional<std::string> SessionKey;
    std::optional<int32_t> Level;
    std::optional<std::string> Difference;
    std::optional<std::string> TableCoin;
    std::optional<std::string> LogoutMsg;
    bool Facebookstatus = false;
    bool IsEmailVerified = false;
    std::optional<Decimal> CashPoints;
    std::optional<std::string> AgentId;
    // Has three states, so testing the optional itself asks whether a value is there, not whether
    // it is true.
    std::optional<bool> IsAgentActive;

    // The macro sees just the names given here, so a member added above has to be added here too.
    JSON_RECORD(UserPojo, IsActive, UserId, Name, Points, Pic, Method, DeviceId, IsGuest, FacebookId, Email, DeviceType,
                CreateDate, DeviceToken, RefferCode, RefferalUrl, PlayerId, SessionKey, Level, Difference, TableCoin,
                LogoutMsg, Facebookstatus, IsEmailVerified, CashPoints, AgentId, IsAgentActive)
};
