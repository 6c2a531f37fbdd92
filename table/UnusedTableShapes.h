#pragma once
// Shapes of the table protocol that no handled event carries: the resume record's entries are
// read through PlayerInfo and TurnHandler, and event 12 through BetModel.
#include <cstdint>
#include <string>

#include "engine/json/JsonRecord.h"
#include "net/WinningCodition.h"

// Table kinds travel as lobby-name texts instead.
enum class TableType : int32_t { PlayNow = 0, SitNGo = 1, Tournament = 2 };

// The seat entries of the resume record as the table logic builds them.
struct Actorlist {
    int32_t ActorNr = 0;
    std::string UserId;
    std::string UserName;
    int32_t ActorScore = 0;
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
    int32_t maxBet = 0;
    bool isBigblind = false;
    bool isSmallblind = false;
    JSON_RECORD(Actorlist, ActorNr, UserId, UserName, ActorScore, DbUserId, PlayerState, PlayerType, IsBot, Position,
                BootAmountDeduct, IsBackground, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, CanFold,
                TotalDoneBetAmount, raiseCount, minBet, maxBet, isBigblind, isSmallblind)
};

// The resume record's turn has the same keys.
using CurrentPlayerTurn = Actorlist;

struct PlayerFold {
    int32_t ActorNr = 0;
    std::string UserId;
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
    int32_t minBlind = 0;
    int32_t maxBlind = 0;
    int32_t minRaise = 0;
    int32_t maxRaise = 0;
    JSON_RECORD(PlayerFold, ActorNr, UserId, DbUserId, PlayerState, PlayerType, IsBot, Position, BootAmountDeduct,
                IsBackground, CanCall, CanAllIn, CanCheck, CanBet, CanRaise, minBlind, maxBlind, minRaise, maxRaise)
};
