#pragma once
// A player's action, named as bets travel: "Bet", "Check", "Call", "Raise", "AllIn", "Fold".
#include <optional>
#include <string_view>

namespace holdem {

enum class BettingType { Bet, Check, Call, Raise, AllIn, Fold };

std::string_view BettingTypeName(BettingType type);
// The exact name; none for any other text.
std::optional<BettingType> ParseBettingType(std::string_view name);

}  // namespace holdem
