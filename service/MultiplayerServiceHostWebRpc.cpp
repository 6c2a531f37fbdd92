// Web remote calls: forwarded to the back end with the account the caller signed in as, which
// the host learns from the caller's own successful sign-in answer, or from the back end having
// taken the caller's session key as that account's.
#include "engine/Log.h"
#include "net/ServiceFrameConversion.h"
#include "net/UserPojo.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"
#include "service/MultiplayerServiceHost.h"

void MultiplayerServiceHost::On(Connection& connection, const WebRpcFrame& frame) {
    Session* session = Connected(connection, frame.id);
    if (!session) return;
    if (connection.webRpcInFlight >= settings_.MaxWebRpcInFlight) {
        Refuse(connection, frame.id, "too many web remote calls waiting for their answers");
        return;
    }
    ++connection.webRpcInFlight;
    WebRpcAnswerFrame answer;
    answer.id = frame.id;
    answer.method = frame.method;
    const auto answerNow = [&](std::string message) {
        answer.returnCode = -1;
        answer.message = std::move(message);
        answers_.push_back(PendingAnswer{connection.id, std::move(answer)});
    };
    if (!gateway_) return answerNow("no back end");
    if (backendCalls_ >= settings_.MaxBackendCallsInFlight) {
        connection.log.Write(now_, LogLevel::Warning, "Service: ", backendCalls_, " back-end calls are out; ",
                             ServiceFrameCodec::Printable(frame.method), " of ", connection.peer, " answered as busy");
        return answerNow("the service is busy");
    }
    ++backendCalls_;
    auto parameters = frame.parameters ? ServiceFrameConversion::TextMap(*frame.parameters) : std::nullopt;
    std::map<std::string, std::string> forwarded = parameters.value_or(std::map<std::string, std::string>{});
    // Whatever a client sent under these names, the back end hears the service's word.
    forwarded[WebRpcCaller::PARAMETER] = session->account;
    forwarded.erase(WebRpcCaller::BY_SESSION_KEY);
    // A player signed in at the back end directly (the e-mail pass) proves the account with its
    // session key, the credential that sign-in handed out.
    std::string claimed;
    if (session->account.empty() && frame.method == WebRpcConstants::GET_USER_DATA) {
        forwarded[WebRpcCaller::BY_SESSION_KEY] = "1";
        if (const auto found = forwarded.find("UserId"); found != forwarded.end()) claimed = found->second;
    }
    gateway_->Call(frame.method, forwarded,
                   [this, alive = std::weak_ptr<int>(alive_), id = connection.id, sessionId = session->id,
                    claimed = std::move(claimed), answer](int returnCode, std::string text,
                                                          std::string signedInAs) mutable {
                       if (alive.expired()) return;
                       --backendCalls_;
                       if (answer.method == WebRpcConstants::CREATE_PROFILE && returnCode == 0) {
                           if (Session* caller = FindSession(sessionId)) LearnAccount(*caller, text);
                       }
                       if (returnCode == 0 && !claimed.empty() && signedInAs == claimed) {
                           Session* caller = FindSession(sessionId);
                           // A sign-in that answered meanwhile has the last word.
                           if (caller && caller->account.empty()) SignIn(*caller, signedInAs);
                       }
                       answer.returnCode = returnCode;
                       answer.answer = std::move(text);
                       answers_.push_back(PendingAnswer{id, std::move(answer)});
                   });
}

void MultiplayerServiceHost::LearnAccount(Session& session, std::string_view answer) {
    // The sign-in answer is a one-element array; a sign-in that may not play carries no key.
    if (answer.size() < 2) return;
    const std::optional<UserPojo> user = Json::Read<UserPojo>(answer.substr(1, answer.size() - 2));
    if (!user || !user->IsActive || user->UserId.value_or("").empty() || user->SessionKey.value_or("").empty()) return;
    SignIn(session, *user->UserId);
}

void MultiplayerServiceHost::SignIn(Session& session, const std::string& account) {
    // An account is signed in on one player at a time: a sign-in elsewhere ends the one before,
    // as it ends that player's session key at the back end.
    if (const auto previous = sessionsByAccount_.find(account);
        previous != sessionsByAccount_.end() && previous->second != session.id) {
        if (Session* before = FindSession(previous->second)) before->account.clear();
    }
    if (!session.account.empty() && session.account != account) sessionsByAccount_.erase(session.account);
    session.account = account;
    sessionsByAccount_[account] = session.id;
    // The table logic knows a player by the room user id: from now on, that is the account.
    session.userId = account;
    Log::Info("Service: session ", session.id, " signed in as account ", account);
}
