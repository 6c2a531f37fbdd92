// Web remote calls, forwarded to the back-end gateway and answered later with parameter 0.
#include <gtest/gtest.h>

#include "net/WebRpcCaller.h"
#include "service/DirectBackendGateway.h"
#include "tests/service/ServiceSuite.h"

namespace {
using Parameters = std::map<std::string, std::string>;

// A back end whose sign-in answers for the device it is given: "phone-N" signs in as account N,
// "blocked" is an account that may not play. It writes down the caller of every other call.
struct SigningBackEnd {
    // One entry for each call other than a sign-in, in the order they came; tests read the latest
    // from the end.
    std::vector<std::string> callers;

    BackendAnswer operator()(const std::string& method, const Parameters& parameters) {
        if (method != "CreateProfile") {
            // at() throws when the key is missing, so each call that reaches this back end must
            // carry a caller, even one with no account.
            callers.push_back(parameters.at(WebRpcCaller::PARAMETER));
            return BackendAnswer{0, "{}"};
        }
        const std::string device = parameters.at("DeviceId");
        // Return code 0 but an inactive profile: the call succeeds, and still it must not count as
        // a sign-in.
        if (device == "blocked")
            return BackendAnswer{0, R"([{"IsActive":false,"Method":"CreateProfile","LogoutMsg":"Blocked."}])"};
        // The reverse case: the text looks like a good sign-in for account 9, but the return code
        // is 403.
        if (device == "refused") return BackendAnswer{403, R"([{"IsActive":true,"UserId":"9","SessionKey":"k"}])"};
        // The prefix "phone-" has six characters, so "phone-77" gives account 77.
        return BackendAnswer{0, R"([{"IsActive":true,"UserId":")" + device.substr(6) +
                                    R"(","Method":"CreateProfile","SessionKey":"key"}])"};
    }
};
}  // namespace

TEST_P(ServiceSuite, WebRemoteCallIsAnsweredLaterWithTheBackEndsText) {
    struct Call {
        std::string method;
        std::map<std::string, std::string> parameters;
    };
    std::vector<Call> calls;
    // The gateway writes into a local of this test, so both calls have to be answered before the
    // test ends.
    Host().SetBackendGateway(std::make_unique<DirectBackendGateway>(
        [&](const std::string& method, const std::map<std::string, std::string>& parameters) {
            calls.push_back({method, parameters});
            return BackendAnswer{0, R"({"status":"true","message":"ok","data":[{"Points":1250.50}]})"};
        }));
    Peer& a = ConnectedPeer();
    a.listener.Clear();

    ASSERT_TRUE(a.client->WebRpc("getuserdatanew", std::map<std::string, std::string>{{"UserId", "42"}, {"SessionKey", "k"}}));
    ASSERT_TRUE(a.client->WebRpc("getbonustime", std::nullopt));
    // Neither request reaches the back end while it is being made; forwarding waits for the
    // frames.
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(a.listener.calls.empty());
    ASSERT_TRUE(RunUntil([&] { return a.listener.webAnswers.size() == 2; }));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "getuserdatanew");
    // The caller's account beside the client's parameters: none before it signed in, so the user
    // data asks the back end to take the session key as the proof.
    EXPECT_EQ(calls[0].parameters, (Parameters{{"UserId", "42"},
                                               {"SessionKey", "k"},
                                               {WebRpcCaller::PARAMETER, ""},
                                               {WebRpcCaller::BY_SESSION_KEY, "1"}}));
    EXPECT_EQ(calls[1].parameters, (Parameters{{WebRpcCaller::PARAMETER, ""}}));
    // The back end's text is handed on as it is, with 1250.50 keeping its last zero.
    EXPECT_EQ(a.listener.webAnswers[0],
              std::make_pair(std::string("getuserdatanew"),
                             std::string(R"({"status":"true","message":"ok","data":[{"Points":1250.50}]})")));
    EXPECT_EQ(a.listener.webAnswers[1].first, "getbonustime");
    EXPECT_EQ(a.listener.outsideService, 0);
}

// No gateway is set here. The call must still be answered under its method's name, so a client
// waiting for it is not left hanging.
TEST_P(ServiceSuite, WebRemoteCallWithoutABackEndGetsAnEmptyAnswer) {
    Peer& a = ConnectedPeer();
    ASSERT_TRUE(a.client->WebRpc("getuserdatanew", std::nullopt));
    ASSERT_TRUE(RunUntil([&] { return !a.listener.webAnswers.empty(); }));
    EXPECT_EQ(a.listener.webAnswers[0], std::make_pair(std::string("getuserdatanew"), std::string()));
}

// Takes two clients through failed sign-ins, a good one and a takeover, and after each step reads
// which caller the back end was given. Neither the user id in the settings nor the parameters of a
// call may decide it.
TEST_P(ServiceSuite, TheCallerIsTheAccountOfItsOwnSignInWhateverAClientSends) {
    SigningBackEnd backEnd;
    // std::ref makes the gateway call this very object, so `callers` fills up here and not in a
    // copy. The object must outlive every call, which holds as each is answered before the next
    // step.
    Host().SetBackendGateway(std::make_unique<DirectBackendGateway>(std::ref(backEnd)));
    Peer& a = ConnectedPeer();
    FrameServiceClient::Settings claimsAnAccount;
    claimsAnAccount.UserId = "77";
    Peer& b = NewPeer(claimsAnAccount);
    ASSERT_TRUE(b.client->Connect("v1"));
    ASSERT_TRUE(RunUntil([&] { return b.listener.Has("ConnectedToMaster"); }));
    EXPECT_NE(b.client->UserId(), "77") << "an account's form of user id is not taken from a client";

    size_t answers = 0;
    // Makes one call and runs frames until the answers of both clients together have grown by one.
    // With a single call under way at a time, the order of `callers` is the order of the calls
    // below.
    const auto call = [&](Peer& peer, const std::string& method, const Parameters& parameters) {
        answers = a.listener.webAnswers.size() + b.listener.webAnswers.size() + 1;
        EXPECT_TRUE(peer.client->WebRpc(method, parameters));
        EXPECT_TRUE(RunUntil([&] { return a.listener.webAnswers.size() + b.listener.webAnswers.size() == answers; }));
    };
    const auto signIn = [&](Peer& peer, const std::string& device) {
        call(peer, "CreateProfile", {{"DeviceId", device}});
    };
    // Claims the account in both ways open to a client: as an ordinary parameter and under the key
    // the host fills in itself.
    const Parameters asAccount77{{"UserId", "77"}, {WebRpcCaller::PARAMETER, "77"}};

    // The same claim is made before any sign-in, after a blocked one and after a refused one, and
    // none of the three may pass.
    call(a, "getbonustime", asAccount77);
    signIn(a, "blocked");
    call(a, "getbonustime", asAccount77);
    signIn(a, "refused");
    call(a, "getbonustime", asAccount77);
    EXPECT_EQ(backEnd.callers, (std::vector<std::string>{"", "", ""})) << "not signed in yet";

    signIn(a, "phone-77");
    // The client now sends 5 as the caller, and the back end must still see 77, the account that
    // signed in.
    call(a, "getbonustime", {{"UserId", "77"}, {WebRpcCaller::PARAMETER, "5"}});
    EXPECT_EQ(backEnd.callers.back(), "77");

    // Signed in elsewhere, the account leaves the first player.
    signIn(b, "phone-77");
    // b calls first, so the last entry but one is b's and the last is a's. An account is held by
    // one connection at a time.
    call(b, "getbonustime", {});
    call(a, "getbonustime", {});
    EXPECT_EQ(backEnd.callers[backEnd.callers.size() - 2], "77");
    EXPECT_EQ(backEnd.callers.back(), "");

    // At a table the player is its account.
    ASSERT_TRUE(Enter(b, "Table-1", TableOptions(4, 0, {}), Lobby("HoldemTable")));
    const auto room = Host().FindRoom("Table-1");
    ASSERT_TRUE(room && room->Room.Players.size() == 1);
    // b's connection was refused this id as a setting; it has it now through its sign-in.
    EXPECT_EQ(room->Room.Players[0].UserId, "77");
}

// Without an authenticator a client cannot claim an account's id, as the test before this one
// shows. With one that lets the connection pass, the id in its settings becomes its account, and
// no sign-in call is needed.
TEST_P(ServiceSuite, ACustomAuthenticationSignsTheConnectionInAsItsUserId) {
    SigningBackEnd backEnd;
    Host().SetBackendGateway(std::make_unique<DirectBackendGateway>(std::ref(backEnd)));
    // Set before connecting, since it judges the connect frame. Its empty result lets the
    // connection through.
    Host().SetAuthenticator([](const ConnectFrame&) -> std::optional<std::string> { return std::nullopt; });
    FrameServiceClient::Settings account;
    account.UserId = "55";
    Peer& a = NewPeer(account);
    ASSERT_TRUE(a.client->Connect("v1"));
    ASSERT_TRUE(RunUntil([&] { return a.listener.Has("ConnectedToMaster"); }));
    EXPECT_EQ(a.client->UserId(), "55");
    ASSERT_TRUE(a.client->WebRpc("getbonustime", std::nullopt));
    ASSERT_TRUE(RunUntil([&] { return !a.listener.webAnswers.empty(); }));
    // The call itself named no account, so 55 can only have come from the connection.
    EXPECT_EQ(backEnd.callers, std::vector<std::string>{"55"});
}

// A second way to sign in: the host marks a user data call from a caller without an account, and
// the back end may answer with the account that the session key proves. The host takes it only if
// the call succeeded and the account is the one the call named.
TEST_P(ServiceSuite, UserDataWithTheAccountsSessionKeySignsTheConnectionIn) {
    // Takes "good" as account 42's key only when asked to; writes down every call's caller and mark.
    struct KeyBackEnd {
        std::vector<Parameters> calls;
        BackendAnswer operator()(const std::string& method, const Parameters& parameters) {
            calls.push_back(parameters);
            BackendAnswer answer{0, "{}"};
            const auto marked = parameters.find(WebRpcCaller::BY_SESSION_KEY);
            // Without the mark no account is given back, so even the right key proves nothing
            // unless the host asked for proof.
            if (method != "getuserdatanew" || marked == parameters.end()) return answer;
            const std::string& key = parameters.at("SessionKey");
            if (key == "good") answer.SignedInAs = parameters.at("UserId");
            // The account fits the one asked for but the return code is 403, so only a check of
            // the code can stop this sign-in.
            if (key == "refused") {
                answer.ReturnCode = 403;
                answer.SignedInAs = "42";
            }
            // The call succeeds but names 43, while the client asked for 42.
            if (key == "other") answer.SignedInAs = "43";
            return answer;
        }
    } backEnd;
    Host().SetBackendGateway(std::make_unique<DirectBackendGateway>(std::ref(backEnd)));
    Peer& a = ConnectedPeer();
    size_t answers = 0;
    // Returns the parameters as the back end saw them, after the host has added and removed its
    // own. Waiting for the answer makes the last entry the one for this call.
    const auto call = [&](const std::string& method, const Parameters& parameters) {
        answers = a.listener.webAnswers.size() + 1;
        EXPECT_TRUE(a.client->WebRpc(method, parameters));
        EXPECT_TRUE(RunUntil([&] { return a.listener.webAnswers.size() == answers; }));
        return backEnd.calls.back();
    };
    const auto userData = [&](const std::string& key) {
        return call("getuserdatanew", {{"UserId", "42"}, {"SessionKey", key}});
    };

    // A client's own mark goes nowhere; a wrong key, a refusal, or an account other than the one
    // named signs nothing in.
    EXPECT_EQ(call("getbonustime", {{WebRpcCaller::BY_SESSION_KEY, "1"}}).count(WebRpcCaller::BY_SESSION_KEY), 0u);
    // Each key is followed by a plain call that shows whether it left an account behind. The mark
    // on the next round's user data shows the same, as only a caller without an account gets it.
    for (const char* key : {"wrong", "refused", "other"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(userData(key).at(WebRpcCaller::BY_SESSION_KEY), "1");
        EXPECT_EQ(call("getbonustime", {}).at(WebRpcCaller::PARAMETER), "");
    }

    userData("good");
    EXPECT_EQ(call("getbonustime", {}).at(WebRpcCaller::PARAMETER), "42");
    // The same call again, now from a signed-in connection: it carries 42 as its caller in place
    // of the mark.
    const Parameters signedIn = userData("good");
    EXPECT_EQ(signedIn.at(WebRpcCaller::PARAMETER), "42");
    EXPECT_EQ(signedIn.count(WebRpcCaller::BY_SESSION_KEY), 0u) << "a signed-in caller needs no proof";

    // At a table the player is its account.
    ASSERT_TRUE(Enter(a, "Table-1", TableOptions(4, 0, {}), Lobby("HoldemTable")));
    const auto room = Host().FindRoom("Table-1");
    ASSERT_TRUE(room && room->Room.Players.size() == 1);
    EXPECT_EQ(room->Room.Players[0].UserId, "42");
}
