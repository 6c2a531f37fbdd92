/*
 * Translates betting types to names and back by searching one table, so the two directions cannot
 * disagree.
 */
#include "holdem/BettingType.h"

#include <array>
#include <utility>

namespace holdem {
namespace {
// A new type needs a row here and a larger count; without its row it would be named "Fold" and its
// own name would not parse.
constexpr std::array<std::pair<BettingType, std::string_view>, 6> Names = {{
    {BettingType::Bet, "Bet"},
    {BettingType::Check, "Check"},
    {BettingType::Call, "Call"},
    {BettingType::Raise, "Raise"},
    {BettingType::AllIn, "AllIn"},
    {BettingType::Fold, "Fold"},
}};
}  // namespace

std::string_view BettingTypeName(BettingType type) {
    for (const auto& [value, name] : Names) {
        if (value == type) return name;
    }
    return "Fold";
}

std::optional<BettingType> ParseBettingType(std::string_view name) {
    for (const auto& [value, known] : Names) {
        if (known == name) return value;
    }
    return std::nullopt;
}

}  // namespace holdem
