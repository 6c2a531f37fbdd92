/*
 * Maps each table event code to a fixed text through one switch, keeping no state.
 */
#include "net/Handler.h"

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// may keep it without copying.
std::string_view HandlerName(Handler code) {
    // There is no default case, so a compiler that checks enum switches can point out a code added
    // to Handler but not here.
    switch (code) {
        case Handler::TableInfo: return "TableInfo";
        case Handler::PlayerInfo: return "PlayerInfo";
        case Handler::BootAmount: return "BootAmount";
        case Handler::UpdatePotAmount: return "UpdatePotAmount";
        case Handler::PlayerCards: return "PlayerCards";
        case Handler::CommunityCards: return "CommunityCards";
        case Handler::TurnStatus: return "TurnStatus";
        case Handler::PlaceBet: return "PlaceBet";
        case Handler::Send_TextMessage: return "Send_TextMessage";
        case Handler::NewPlayer: return "NewPlayer";
        case Handler::Send_Smiley: return "Send_Smiley";
        case Handler::PlayerFold: return "PlayerFold";
        case Handler::LowFund: return "LowFund";
        case Handler::Winner: return "Winner";
        case Handler::RestartGame: return "RestartGame";
        case Handler::TournamentOver: return "TournamentOver";
        case Handler::PlayerLeave: return "PlayerLeave";
        case Handler::BackgroundForground: return "BackgroundForground";
        case Handler::ForgroundData: return "ForgroundData";
        case Handler::AlreadyPlaying: return "AlreadyPlaying";
        case Handler::PotAmountCollection: return "PotAmountCollection";
        case Handler::ReturnChips: return "ReturnChips";
        case Handler::FundExceed: return "FundExceed";
        case Handler::ChatMessage: return "ChatMessage";
        case Handler::SendChatMessage: return "SendChatMessage";
        case Handler::BotReplyMessage: return "BotReplyMessage";
    }
    // Reached when a raw byte was cast to Handler without matching an enumerator, such as 0 or 27.
    return {};
}
