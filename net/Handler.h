#pragma once
// The table event codes. The numbers travel as the event's byte code.
#include <cstdint>
#include <string_view>

enum class Handler : uint8_t {
    TableInfo = 1,
    PlayerInfo = 2,
    BootAmount = 3,
    UpdatePotAmount = 4,
    PlayerCards = 5,
    CommunityCards = 6,
    TurnStatus = 7,
    PlaceBet = 8,
    Send_TextMessage = 9,
    NewPlayer = 10,
    Send_Smiley = 11,
    PlayerFold = 12,
    LowFund = 13,
    Winner = 14,
    RestartGame = 15,
    TournamentOver = 16,
    PlayerLeave = 17,
    BackgroundForground = 18,
    ForgroundData = 19,
    AlreadyPlaying = 20,
    PotAmountCollection = 21,
    ReturnChips = 22,
    FundExceed = 23,
    ChatMessage = 24,
    SendChatMessage = 25,
    BotReplyMessage = 26,
};

// The enumerator's name, for log lines; empty for a byte that names no code.
std::string_view HandlerName(Handler code);
