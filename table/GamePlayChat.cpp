// Chat and emoji: the chat and emoji buttons, the three chat sends, and the handlers of events
// 9, 11 and 24. A line or emoji shows only when the table logic sends it back.
#include <optional>
#include <string>
#include <vector>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "session/GameNetworkManager.h"
#include "table/ChatPopUp.h"
#include "table/GamePlay.h"
#include "table/MySeat.h"
#include "table/OutgoingTableEvents.h"
#include "table/TableEvent.h"

namespace {
::ChatPopUp* ChatPanel(const Ref<GameObject>& panelObject) {
    // The panel wired to the table wins; the shared instance stands in when the object is gone or
    // lacks the component. The result can still be null, so callers check it.
    if (GameObject* object = panelObject.Get()) {
        if (auto* panel = object->GetComponent<::ChatPopUp>()) return panel;
    }
    return ::ChatPopUp::Instance;
}

// The local seat's account id, or none (with a log line) while nobody sits in slot 0.
std::optional<std::string> LocalAccountId(const GamePlay& table, const char* what) {
    const MySeat* seat = table.LocalSeat();
    // A seat view exists in slot 0 even before anyone sits there, so an empty account id counts as
    // not seated too.
    if (!seat || seat->DbID().empty()) {
        Log::Warning("GamePlay: the local player is not seated; ", what, " not sent");
        return std::nullopt;
    }
    return seat->DbID();
}

// Common exit of the three chat sends. A refusal goes to the table's FailedSendedRequest, bound
// here.
void SendChatEvent(GamePlay& table, const OutgoingTableEvent& event) {
    GameNetworkManager* network = GameNetworkManager::Instance;
    if (!network) {
        Log::Warning("GamePlay: no session manager; event ", static_cast<int>(event.Code), " not sent");
        return;
    }
    network->SendEventToServer(static_cast<uint8_t>(event.Code), event.Content, OutgoingTableEvent::Reliable,
                               OutgoingTableEvent::Receivers, Bind(&table, &GamePlay::FailedSendedRequest));
}

// The first shown seat whose account id is `userId`; none, with a log line, for anyone else.
MySeat* SeatOfAccount(const std::vector<MySeat*>& seats, const std::string& userId, const char* what) {
    // An empty id is never looked up, since it would match a shown seat whose own account id is
    // empty.
    if (!userId.empty()) {
        for (MySeat* seat : seats) {
            if (seat && seat->DbID() == userId) return seat;
        }
    }
    Log::Warning("GamePlay: ", what, " from \"", userId, "\", who is not at the table; ignored");
    return nullptr;
}
}  // namespace

void GamePlay::OpenChatPopUp() {
    // Within the class the plain name is the wired screen object, so the panel type needs the
    // leading `::`.
    if (::ChatPopUp* panel = ChatPanel(ChatPopUp)) {
        panel->ShowChatPopUp();
    } else {
        Log::Warning("GamePlay: no chat panel to open");
    }
    // Opening the panel also sends a chat list request with an empty message, even if no panel was
    // found. A list arriving as event 24 goes through HandleChatList.
    SendChatResopnse("");
}

void GamePlay::OpenSmilesPopUp() {
    if (::ChatPopUp* panel = ChatPanel(ChatPopUp)) {
        panel->ShowSmilesPopUp();
    } else {
        Log::Warning("GamePlay: no chat panel to open the emoji");
    }
}

void GamePlay::SendMessageToServer(const std::string& message) {
    const std::optional<std::string> userId = LocalAccountId(*this, "chat line");
    if (userId) SendChatEvent(*this, OutgoingTableEvents::SendMessage(*userId, message));
}

void GamePlay::SendChatResopnse(const std::string& message) {
    const std::optional<std::string> userId = LocalAccountId(*this, "chat list request");
    if (userId) SendChatEvent(*this, OutgoingTableEvents::SendChatResponse(*userId, message));
}

void GamePlay::SendSmilesToServer(int32_t smileNumber) {
    // Valid numbers run from 0 to EmojiCount - 1. HandleSmiley applies the same limits to incoming
    // numbers, so both directions agree.
    if (smileNumber < 0 || smileNumber >= ::ChatPopUp::EmojiCount) {
        Log::Warning("GamePlay: there is no emoji ", smileNumber, "; nothing sent");
        return;
    }
    const std::optional<std::string> userId = LocalAccountId(*this, "emoji");
    if (userId) SendChatEvent(*this, OutgoingTableEvents::SendSmiley(*userId, smileNumber));
}

// A refused chat send is dropped: nothing comes back, so nothing shows.
void GamePlay::FailedSendedRequest(const JsonValue& /*Info*/) {}

// Reads: UserId, Message.
void GamePlay::HandleMessage(const JsonValue& data) {
    const std::optional<MessageModel> message = TableEvent::ReadJson<MessageModel>(data);
    if (!message) {
        Log::Warning("GamePlay: event 9 does not hold a chat line; ignored");
        return;
    }
    // Only shown seats are searched, so a line from an account without a visible seat is dropped
    // before it reaches the bubble or the history.
    MySeat* seat = SeatOfAccount(ShownSeats(), message->UserId, "chat line");
    if (!seat) return;
    seat->ShowChatMessage(message->Message);
    const MySeat* local = LocalSeat();
    // Own lines are recognised by comparing account ids with slot 0, and the history panel is told
    // so it can tell them from the others' lines.
    const bool isOwnChat = local && local->DbID() == seat->DbID();
    // The seat has shown the line by now; a missing panel costs only the history entry.
    if (::ChatPopUp* panel = ChatPanel(ChatPopUp)) {
        panel->ChatHistory(message->Message, seat->PlayerImg(), isOwnChat);
    } else {
        Log::Warning("GamePlay: no chat panel; the line is not added to the history");
    }
}

// Reads: UserId, SmilyNumber.
void GamePlay::HandleSmiley(const JsonValue& data) {
    const std::optional<SmilyModel> smiley = TableEvent::ReadJson<SmilyModel>(data);
    if (!smiley) {
        Log::Warning("GamePlay: event 11 does not hold an emoji; ignored");
        return;
    }
    // The number comes from outside, so it is checked before any seat is asked to show it.
    if (smiley->SmilyNumber < 0 || smiley->SmilyNumber >= ::ChatPopUp::EmojiCount) {
        Log::Warning("GamePlay: there is no emoji ", smiley->SmilyNumber, "; ignored");
        return;
    }
    if (MySeat* seat = SeatOfAccount(ShownSeats(), smiley->UserId, "emoji")) seat->ShowEmojies(smiley->SmilyNumber);
}

// Reads: the list of Id, Message, Method.
void GamePlay::HandleChatList(const JsonValue& data) {
    std::optional<std::vector<ChatMessageModel>> list = TableEvent::ReadJson<std::vector<ChatMessageModel>>(data);
    if (!list) {
        Log::Warning("GamePlay: event 24 does not hold a list of chat messages; ignored");
        return;
    }
    // The list is replaced before the listener runs, so a listener reading `chatmessga` finds the
    // new messages. Unreadable content returned earlier and left the old list in place.
    chatmessga = std::move(*list);
    if (myDelegate) {
        const std::function<void()> listener = myDelegate;  // the listener may replace itself
        listener();
    }
}
