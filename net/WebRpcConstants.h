/*
 * Pairs a C++ constant with the exact text that names a call on the wire, then collects the
 * constants in one array for code that has to go through them all. The texts follow no single
 * letter case, and some constants are worded quite differently from their text, so search for the
 * text when tracing a call. No name is contained in another, and a new one has to keep that:
 * "getplan", for example, would also be found inside "getplanlist".
 */
#pragma once
// Method names of the back-end calls. The back end writes the name into its answer, which is how
// the answer router tells the answers apart; it also keeps every name out of the texts players
// choose, since the router matches names anywhere in an answer.

struct WebRpcConstants {
    // Sent by the screens.
    static constexpr const char* CREATE_PROFILE = "CreateProfile";
    static constexpr const char* GET_USER_DATA = "getuserdatanew";
    static constexpr const char* GET_LOBBY_NAME = "getlobbyname";
    static constexpr const char* GET_HOLDEM_TABLE_LIST = "getholdemtablelist";
    // The text speaks of sit-and-go tables, not tournaments.
    static constexpr const char* GET_TOURNAMENT_LIST = "getsitngotablelist";
    static constexpr const char* GET_BONUS_TIME = "getbonustime";
    static constexpr const char* GET_REDEEM_BONUS = "redeembonus";
    static constexpr const char* UPDATE_NICK_NAME = "updatenickname";
    static constexpr const char* UPDATE_USER_IMAGE = "updateprofilepic";
    // Fetches by the text "getplanlist"; the purchase call below has a separate name.
    static constexpr const char* GET_PLANE = "getplanlist";
    static constexpr const char* SEND_PLANE = "planpurchase";
    static constexpr const char* REQUEST_BUY_CHIPS = "RequestBuyChips";
    static constexpr const char* DEFAULT_USER_DATA = "defaultuserdata";
    static constexpr const char* FORGET_PASSWORD = "forgetpassword";

    // Sent only by GameController.
    static constexpr const char* UPDATE_POINTS = "UpdatePoints";
    // A longer text than the constant suggests; the whole of it is the name, so a shortened form
    // is a different call.
    static constexpr const char* GET_SCORE = "getscorewithsessionkeyappversion";
    static constexpr const char* GET_SIGNUP_BENEFIT = "SignUpBenefit";
    static constexpr const char* GAME_TABLE_RULES = "getGameTableRules";

    // Known to the back end; this client never sends them.
    static constexpr const char* UPDATE_HAMMER = "UpdateHammer";
    static constexpr const char* START_GAME = "StartGame";
    static constexpr const char* GAME_CHAAL = "GameChalnew";
    static constexpr const char* GAME_HAMMER = "GameHammer";
    static constexpr const char* GAME_WINNER = "gamewinnernew";
    static constexpr const char* GET_BOT = "GetBot";
    static constexpr const char* CREATE_PRIVATE_TABLE = "createtable";
    static constexpr const char* JOIN_PRIVATE_TABLE = "jointable";
    static constexpr const char* SEND_REFRRAL_CODE = "redeemreferral";
    static constexpr const char* GET_INBOX_LIST = "notificationlist";
    static constexpr const char* UPDATE_INBOX_STATUS = "readnotification";
    static constexpr const char* INVITE_DATA = "invitedata";
    static constexpr const char* GET_CHAT_MESSAGET = "GetChatMessage";
    static constexpr const char* GAME_CARDS = "gamecardsnew";
    static constexpr const char* UPDATE_DEVICE_TOKEN = "updatedevicetoken";
    // The JSON list in CommonUserData is spelled "redeemoffer", which differs from this name only
    // in letter case, so a match that ignores case would confuse the two.
    static constexpr const char* GET_GIFT_DATA = "RedeemOffer";
    static constexpr const char* GET_PANGEE_PLAN = "getstageplan";
    static constexpr const char* GET_AVTAR_IMAGE = "GetAvatarImage";
    static constexpr const char* GET_VIDEO_BONUS = "redeemvideobonus";

    // Repeats every constant above by hand. A constant left out still compiles, but code that
    // walks this array would not know the name. The array takes its length from the list, so no
    // count needs updating.
    static constexpr const char* AllMethodNames[] = {
        CREATE_PROFILE, GET_USER_DATA, GET_LOBBY_NAME, GET_HOLDEM_TABLE_LIST, GET_TOURNAMENT_LIST, GET_BONUS_TIME,
        GET_REDEEM_BONUS, UPDATE_NICK_NAME, UPDATE_USER_IMAGE, GET_PLANE, SEND_PLANE, REQUEST_BUY_CHIPS,
        DEFAULT_USER_DATA, FORGET_PASSWORD, UPDATE_POINTS, GET_SCORE, GET_SIGNUP_BENEFIT, GAME_TABLE_RULES,
        UPDATE_HAMMER, START_GAME, GAME_CHAAL, GAME_HAMMER, GAME_WINNER, GET_BOT, CREATE_PRIVATE_TABLE,
        JOIN_PRIVATE_TABLE, SEND_REFRRAL_CODE, GET_INBOX_LIST, UPDATE_INBOX_STATUS, INVITE_DATA, GET_CHAT_MESSAGET,
        GAME_CARDS, UPDATE_DEVICE_TOKEN, GET_GIFT_DATA, GET_PANGEE_PLAN, GET_AVTAR_IMAGE, GET_VIDEO_BONUS};
};
