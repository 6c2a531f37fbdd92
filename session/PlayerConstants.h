/*
 * Gathers the key strings in one place so that the code building a call and the code reading a
 * record spell them alike.
 */
#pragma once
// Key names of back-end call parameters and records.

struct PlayerConstants {
    // The text on the right is what counts as the key, including its case. A constant can be
    // renamed freely, but changing its text changes the key itself.
    static constexpr const char* KEY_PLAYER_CARD = "PlayerCard";
    static constexpr const char* KEY_DEALER = "GameDealer";
    static constexpr const char* KEY_GAME_STATE = "GameState";
    static constexpr const char* KEY_PLAYER_STATE = "PlayerState";
    // UserId, PlayerId and Id are three separate keys; one cannot stand in for another.
    static constexpr const char* KEY_UserId = "UserId";
    static constexpr const char* KEY_Name = "Name";
    static constexpr const char* KEY_Points = "Points";
    // Distinct from KEY_PIC_URL below, whose key is "PicUrl".
    static constexpr const char* KEY_Pic = "Pic";
    static constexpr const char* KEY_Hammer = "Hammer";
    static constexpr const char* KEY_DeviceId = "DeviceId";
    static constexpr const char* KEY_IsGuest = "IsGuest";
    static constexpr const char* KEY_Email = "Email";
    static constexpr const char* KEY_CreateDate = "CreateDate";
    static constexpr const char* KEY_DeviceType = "DeviceType";
    static constexpr const char* KEY_Level = "Level";
    static constexpr const char* KEY_FacebookId = "FacebookId";
    static constexpr const char* KEY_ACTION = "Action";
    static constexpr const char* KEY_PlayerId = "PlayerId";
    static constexpr const char* KEY_FacebookToken = "FacebookToken";
    static constexpr const char* KEY_IsSound = "IsSound";
    static constexpr const char* KEY_IsVibrate = "IsVibrate";
    static constexpr const char* KEY_PlanId = "PlanId";
    static constexpr const char* KEY_TableNo = "TableNo";
    static constexpr const char* KEY_DeviceToken = "DeviceToken";
    static constexpr const char* KEY_ReferralCode = "ReferralCode";
    static constexpr const char* KEY_Id = "Id";
    static constexpr const char* KEY_RECEIPT = "Receipt";
    // Holds the name of a key, not a version number; "AppVersion" below is a separate key.
    static constexpr const char* CURRENT_VERSION = "CurrentVersion";
    static constexpr const char* KEY_APP_VERSION = "AppVersion";
    // The constant and its key differ by a letter: the key is "PlanFor".
    static constexpr const char* PLAN_FORE = "PlanFor";
    // The same spelling as the SessionKey member of the player's record.
    static constexpr const char* KEY_SESSION = "SessionKey";
    static constexpr const char* KEY_PIC_URL = "PicUrl";
    static constexpr const char* KEY_TableCoin = "TableCoin";
    static constexpr const char* KEY_PASSWORD = "Password";
};
