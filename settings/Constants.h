/*
 * Names the scene types, the keys of the remembered web login and two low-balance messages.
 */
#pragma once

struct Constants {
    static constexpr const char* Game_Version = "v1";
    static constexpr const char* Scene_Type_Login = "Login";
    static constexpr const char* Scene_Type_Lobby = "Lobby";
    static constexpr const char* Scene_Type_GamePlay = "GamePlay";
    /* Changing this key or the next would orphan logins already saved under it. */
    static constexpr const char* web_login_Id = "web_login_Id";
    static constexpr const char* web_login_Pass = "web_login_Pass";
    static constexpr const char* KEY_LOW_CASH_MSG = "You don't have enough cash to play on this table!";
    static constexpr const char* KEY_LOW_FUN_MSG = "You don't have enough coins to play on this table!";
};
