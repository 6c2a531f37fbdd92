#pragma once
// The categories of a five-card poker hand are the protocol's hand ranks (net/); a royal flush
// is the ace-high straight flush, named apart.
#include <string_view>

#include "net/WinningCodition.h"

namespace holdem {

using ::WinningCodition;

// The name players read at the winner's seat: "Full House", "Royal Flush".
std::string_view HandName(WinningCodition category);

}  // namespace holdem
