#pragma once
// Resource paths of the generated pictures and sounds (docs/assets.md lists them all).
#include <cstdint>
#include <string>

struct AssetPaths {
    // Card faces in the order of cardType x 13 + (cardNumber - 2): suit 0 spades, 1 hearts,
    // 2 diamonds, 3 clubs; ranks 2 to 10, jack, queen, king, ace.
    static std::string Card(int index) { return "cards/" + std::to_string(index); }
    static constexpr const char* CardBack = "cards/back";
    static constexpr int CardCount = 52;

    static std::string Chip(int number) { return "chips/" + std::to_string(number); }  // 1 to ChipCount
    static constexpr int ChipCount = 5;
    static constexpr const char* DealerButton = "markers/dealer";
    static constexpr const char* SmallBlind = "markers/sb";
    static constexpr const char* BigBlind = "markers/bb";

    // The bet kinds by their table-event names: "Bet", "Check", "Call", "Raise", "AllIn", "Fold".
    static std::string BetKind(const std::string& betType) { return "bets/" + betType; }

    static std::string Avatar(int number) { return "avatars/" + std::to_string(number); }  // 1 to AvatarCount
    static constexpr int AvatarCount = 8;
    static constexpr const char* DefaultProfilePicture = "avatars/default";
    // The same picture under the name the lobby's header shows when a player has none.
    static constexpr const char* LobbyDefaultProfilePicture = "image-resource/common/default_profile_pic";

    static std::string Emoji(int64_t number) { return "emoji/" + std::to_string(number); }  // 1 to EmojiCount
    static constexpr int EmojiCount = 12;

    static constexpr const char* TableFelt = "table/felt";
    static constexpr const char* TurnRing = "ui/ring";
    static constexpr const char* LabelPanel = "ui/label";
    // The lobby popups.
    static constexpr const char* PopupPanel = "ui/panel";
    static constexpr const char* ButtonFace = "ui/button";
    static constexpr const char* TabSelected = "ui/tab_on";
    static constexpr const char* TabUnSelected = "ui/tab_off";

    static constexpr const char* SoundClick = "sounds/click";
    static constexpr const char* SoundCard = "sounds/card";
    static constexpr const char* SoundChips = "sounds/chips";
    static constexpr const char* SoundBet = "sounds/bet";
    static constexpr const char* SoundFold = "sounds/fold";
    static constexpr const char* SoundWin = "sounds/win";
    static constexpr const char* SoundTimer = "sounds/timer";
    static constexpr const char* SoundPlayerEntry = "sounds/entry";
};
