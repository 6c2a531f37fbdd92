#pragma once
// How the tables of one service play: the seed of their decks and computer players, the pace of
// a hand on the service's clock, computer players, sit-and-go stacks and blind levels, and the
// ready-made chat messages.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Decimal.h"

namespace holdem {

struct TexasHoldemSettings {
    // Every table's deck and computer players follow from it, so one seed replays a whole game.
    uint64_t Seed = 0;

    int64_t TurnMicros = 22'000'000;
    // From the moment enough players sit (or the table was reset) to the next deal.
    int64_t HandStartMicros = 3'000'000;
    // From a street's last bet to the cards of the next street.
    int64_t StreetMicros = 1'000'000;
    // From the showdown's cards to the winners, so that the cards have landed.
    int64_t ShowdownMicros = 1'500'000;
    // From the winners to the reset for the next hand. The client counts the won chips into a
    // balance four seconds after the winners, and the reset drops the seats it finds empty.
    int64_t RestartMicros = 6'000'000;
    // A player whose connection was lost keeps the seat this long.
    int64_t ReconnectMicros = 60'000'000;

    // The account computer players' chips come from and go back to; empty: no computer players.
    std::string BotAccount;
    // A play-now table with a player waiting gets computer players after this long, up to this
    // many players at the table.
    int64_t BotFillMicros = 5'000'000;
    int BotFillTo = 6;
    int64_t BotThinkMinMicros = 1'000'000;
    int64_t BotThinkMaxMicros = 4'000'000;

    // A sit-and-go: everyone's stack, and how long each blind level lasts.
    Decimal SitAndGoStack = 1500;
    int64_t BlindLevelMicros = 300'000'000;

    // The chat panel's ready-made messages, and the most a relayed message may carry.
    std::vector<std::string> ChatMessages = {"Hello!",    "Good luck!", "Nice hand!", "Well played!",
                                             "Hurry up!", "Oops!",      "Thank you!", "Bye!"};
    size_t MaxMessageBytes = 200;
    // Emoji numbers run from 0 to this many less one.
    int EmojiCount = 12;
};

}  // namespace holdem
