#pragma once
// The records that table events carry as JSON text. Member names are the keys, in the order
// written; unknown keys are skipped and absent ones keep the defaults.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Decimal.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonValue.h"
#include "net/Card.h"

// Event 1: the table as the client finds it.
struct TableInfo {
    std::string TableType;
    Decimal BigBlind;
    Decimal SmallBlind;
    int32_t MaxPlayer = 0;
    double MaxPot = 0;
    bool IsGameStarted = false;
    bool IsCardsDistributed = false;
    std::vector<::CommunityCards> CommunityCards;
    int32_t CrrentPot = 0;
    std::string TableFor;
    JSON_RECORD(TableInfo, TableType, BigBlind, SmallBlind, MaxPlayer, MaxPot, IsGameStarted, IsCardsDistributed,
                CommunityCards, CrrentPot, TableFor)
};

// Events 2 and 10, and the players of the resume record.
struct PlayerInfo {
    int32_t ActorNr = 0;
    std::string DbUserId;
    std::string UserName;
    double ActorScore = 0;
    int32_t Position = 0;
    std::string UserId;
    std::string PlayerState;
    std::string PlayerType;
    int32_t BootAmountDeduct = 0;
    bool IsBackground = false;
    bool IsBot = false;
    JSON_RECORD(PlayerInfo, ActorNr, DbUserId, UserName, ActorScore, Position, UserId, PlayerState, PlayerType,
                BootAmountDeduct, IsBackground, IsBot)
};

// Event 3, one per player: the blind each posts.
struct BootDetectionInfo {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string DbUserId;
    std::string PlayerState;
    std::string PlayerType;
    bool IsBot = false;
    int32_t Position = 0;
    int32_t BootAmountDeduct = 0;
    bool IsBackground = false;
    bool isSmallblind = false;
    bool isBigblind = false;
    JSON_RECORD(BootDetectionInfo, ActorNr, UserId, DbUserId, PlayerState, PlayerType, IsBot, Position,
                BootAmountDeduct, IsBackground, isSmallblind, isBigblind)
};

// Event 7 and the turn of the resume record.
struct TurnHandler {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string DbUserId;
    std::string PlayerState;
    std::string PlayerType;
    bool IsBot = false;
    int32_t Position = 0;
    Decimal BootAmountDeduct;
    bool IsBackground = false;
    bool CanCall = false;
    bool CanAllIn = false;
    bool CanCheck = false;
    bool CanBet = false;
    bool CanRaise = false;
    bool CanFold = false;
    Decimal TotalDoneBetAmount;
    Decimal minBet;
    Decimal maxBet;
    Decimal currentPotAmount;
    bool isBigblind = false;
    bool isSmallblind = false;
    JSON_RECORD(TurnHandler, ActorNr, UserId, DbUserId, PlayerState, PlayerType, IsBot, Position, BootAmountDeduct,
                IsBackground, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, CanFold, TotalDoneBetAmount, minBet,
                maxBet, currentPotAmount, isBigblind, isSmallblind)
};

// Events 8 and 12. `BetType` is the name of a betting type: "Bet", "Check", "Call", "Raise",
// "AllIn" or "Fold".
struct BetModel {
    std::string UserId;
    Decimal BetAmount;
    std::string BetType;
    JSON_RECORD(BetModel, UserId, BetAmount, BetType)
};

// Event 5, one per seat dealt.
struct PlayerCards {
    int32_t ActorNr = 0;
    int32_t Possition = 0;
    std::vector<Card> Cards;
    JsonValue FinalCards;
    JSON_RECORD(PlayerCards, ActorNr, Possition, Cards, FinalCards)
};

// Event 14, one per win; `PotNumber` 0 is the main pot.
struct WinnerInFo {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string UserName;
    Decimal ActorScore;
    std::string DbUserId;
    bool IsBackground = false;
    std::string PlayerState;
    std::string PlayerType;
    int32_t Position = 0;
    Decimal WinAmount;
    std::string WinReason;
    int32_t winLevel = 0;
    std::vector<CommunityCards> WinningCards;
    int32_t PotNumber = 0;
    JSON_RECORD(WinnerInFo, ActorNr, UserId, UserName, ActorScore, DbUserId, IsBackground, PlayerState, PlayerType,
                Position, WinAmount, WinReason, winLevel, WinningCards, PotNumber)
};

// Event 17.
struct LeavePlayer {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string UserName;
    int64_t ActorScore = 0;
    std::string DbUserId;
    std::string PlayerState;
    std::string PlayerType;
    bool IsBot = false;
    int32_t Position = 0;
    int32_t BootAmountDeduct = 0;
    bool IsBackground = false;
    bool CanCall = false;
    bool CanAllIn = false;
    bool CanCheck = false;
    bool CanBet = false;
    bool CanRaise = false;
    bool CanFold = false;
    int32_t TotalDoneBetAmount = 0;
    int32_t raiseCount = 0;
    int32_t minBet = 0;
    int64_t maxBet = 0;
    bool isBigblind = false;
    bool isSmallblind = false;
    JSON_RECORD(LeavePlayer, ActorNr, UserId, UserName, ActorScore, DbUserId, PlayerState, PlayerType, IsBot, Position,
                BootAmountDeduct, IsBackground, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, CanFold,
                TotalDoneBetAmount, raiseCount, minBet, maxBet, isBigblind, isSmallblind)
};

// Event 19: the table's state for a client back from the background.
struct ResumePlayer {
    std::vector<CommunityCards> CommunityCard;
    std::vector<PlayerInfo> actorlist;
    TurnHandler CurrentPlayerTurn;
    int32_t potvalue = 0;
    int32_t RemainTime = 0;
    JSON_RECORD(ResumePlayer, CommunityCard, actorlist, CurrentPlayerTurn, potvalue, RemainTime)
};

// Event 21, one per pot; `PotNumber` 0 is the main pot.
struct PotAmountCollection {
    Decimal PotValue;
    int32_t PotNumber = 0;
    int32_t TotalPot = 0;
    JSON_RECORD(PotAmountCollection, PotValue, PotNumber, TotalPot)
};

// Event 22.
struct ReturnChipsModel {
    int32_t Position = 0;
    int64_t Score = 0;
    int64_t ReturnedChips = 0;
    JSON_RECORD(ReturnChipsModel, Position, Score, ReturnedChips)
};

// Events 9 and 25.
struct MessageModel {
    std::string UserId;
    std::string Message;
    JSON_RECORD(MessageModel, UserId, Message)
};

// Event 11.
struct SmilyModel {
    std::string UserId;
    int32_t SmilyNumber = 0;
    JSON_RECORD(SmilyModel, UserId, SmilyNumber)
};

// Event 24, one per line of the chat list.
struct ChatMessageModel {
    std::string Id;
    std::string Message;
    std::string Method;
    JSON_RECORD(ChatMessageModel, Id, Message, Method)
};
