/*
 * Gives each popup kind an explicit number; a value-initialised PopupType is NONE.
 */
#pragma once

enum class PopupType {
    NONE = 0,
    POPUP_MENU = 1,
    POPUP_INFO = 2,
    POPUP_SETTING = 3,
    POPUP_BONUS = 4,
    POPUP_BUY_CHIPS = 5,
    POPUP_FREE_CHIPS = 6,
    POPUP_VIP_CLUB = 7,
    POPUP_SUPPORT = 8,
    POPUP_AVTAR_PROFILE = 9,
    POPUP_SETTING_WEB = 10,
};
