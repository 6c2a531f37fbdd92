/*
 * Turns client callbacks into one ordered list of short texts. A callback whose data does not fit
 * its text first stores that data in a side list, then goes through Record like the others, which
 * is where calls outside Service() are counted.
 */
#include "tests/service/RecordingListener.h"

#include <algorithm>

#include "engine/json/Json.h"

bool RecordingListener::Has(const std::string& call) const { return Count(call) > 0; }

// Matches the whole text: "Event 8" does not count an entry "Event 8 from 0".
int RecordingListener::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Leaves servicing and outsideService alone, so the count of misplaced callbacks covers the whole
// test.
void RecordingListener::Clear() {
    calls.clear();
    events.clear();
    webAnswers.clear();
    failureMessages.clear();
    players.clear();
}

void RecordingListener::Record(std::string call) {
    if (!servicing) ++outsideService;
    calls.push_back(std::move(call));
}

void RecordingListener::RecordPlayer(const std::string& what, const RoomPlayer& player) {
    // Stores a copy, so a test sees the player as it was at the callback, even if the client
    // changes it later.
    players.push_back(player);
    Record(what + " " + std::to_string(player.ActorNumber));
}

void RecordingListener::OnCustomAuthenticationFailed(const std::string& message) {
    failureMessages.push_back(message);
    Record("CustomAuthenticationFailed");
}

void RecordingListener::OnCreateRoomFailed(short code, const std::string& message) {
    failureMessages.push_back(message);
    Record("CreateRoomFailed " + std::to_string(code));
}

void RecordingListener::OnJoinRoomFailed(short code, const std::string& message) {
    failureMessages.push_back(message);
    Record("JoinRoomFailed " + std::to_string(code));
}

void RecordingListener::OnRoomPropertiesUpdate(const JsonValue& changes) {
    Record("RoomProperties " + Json::Write(changes));
}

void RecordingListener::OnEventReceived(uint8_t code, const JsonValue& content, int senderId) {
    events.push_back({code, content, senderId});
    Record("Event " + std::to_string(code) + " from " + std::to_string(senderId));
}

void RecordingListener::OnWebRpcResponse(const std::string& method, const std::string& answer) {
    webAnswers.emplace_back(method, answer);
    Record("WebRpc " + method);
}
