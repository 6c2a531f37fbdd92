// The back end as the service reaches it over HTTP: the service's gateway with and without the
// service key, and the tables' HTTP bank on the poker-backend program.
#include <gtest/gtest.h>

#include <fstream>

#include "app/HttpTableBank.h"
#include "engine/json/Json.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"
#include "service/HttpBackendGateway.h"
#include "tests/backend/BackendHttpTestBed.h"
#include "tests/service/PokerServiceProcess.h"
#include "tests/support/ScopedTempDir.h"

namespace {
// returnCode starts at a value that no check here expects, so a call whose callback did not run
// within the deadline fails the comparisons with 0 and 403 instead of passing by accident.
struct GatewayAnswer {
    int returnCode = -2;
    std::string text;
    std::string signedInAs;
};

// Turns the gateway's callback style into a plain return value. Server and client share this
// thread, so each turn of the loop pumps the bed and then polls the gateway until the callback
// sets done.
GatewayAnswer CallThrough(BackendHttpTestBed& bed, HttpBackendGateway& gateway, const std::string& method,
                          std::map<std::string, std::string> parameters) {
    GatewayAnswer answer;
    bool done = false;
    gateway.Call(method, parameters, [&](int code, std::string text, std::string signedInAs) {
        answer = {code, std::move(text), std::move(signedInAs)};
        done = true;
    });
    // Two clocks are at work. Real time limits the wait to ten seconds, while the now given to
    // Poll is invented: it starts at 0 for each call and grows by 1000 a turn, so the third turn
    // polls with 2000 however little time has really passed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int64_t now = 0; !done && std::chrono::steady_clock::now() < deadline; now += 1000) {
        bed.Pump();
        gateway.Poll(now);
    }
    return answer;
}

// Sends the same sign-up twice, first without and then with the service key, so the key is the
// only difference that can explain the 403.
TEST(BackendOverHttp, TheGatewayCallsWithTheServiceKeyAndIsRefusedWithoutIt) {
    BackendHttpTestBed bed;
    const std::string address = "http://127.0.0.1:" + std::to_string(bed.Port());
    std::map<std::string, std::string> guest = BackendServiceTestBed::GuestMap("gateway-device");
    // A sign-up has no account to name yet, so the caller parameter goes out empty. The bonus call
    // below fills it with the id that the sign-up returned.
    guest[WebRpcCaller::PARAMETER] = "";

    HttpBackendGateway keyless(address);
    EXPECT_EQ(CallThrough(bed, keyless, WebRpcConstants::CREATE_PROFILE, guest).returnCode, 403);

    HttpBackendGateway::Options options;
    options.serviceKey = BackendHttpTestBed::ServiceKey;
    HttpBackendGateway gateway(address, options);
    const GatewayAnswer signedIn = CallThrough(bed, gateway, WebRpcConstants::CREATE_PROFILE, guest);
    ASSERT_EQ(signedIn.returnCode, HttpBackendGateway::Success) << signedIn.text;
    const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(signedIn.text, true);
    // Both the parsed answer and its UserId are optional, and the next call dereferences both, so
    // the test must stop here if either is absent.
    ASSERT_TRUE(user && user->UserId);
    const GatewayAnswer bonus = CallThrough(bed, gateway, WebRpcConstants::GET_BONUS_TIME,
                                            {{"UserId", *user->UserId}, {WebRpcCaller::PARAMETER, *user->UserId}});
    EXPECT_EQ(bonus.returnCode, HttpBackendGateway::Success) << bonus.text;
    // The search runs on the raw text, quotes included, so it also pins that the amount travels as
    // a JSON string and not as a number.
    EXPECT_NE(bonus.text.find("\"BonusCoins\":\"2500\""), std::string::npos) << bonus.text;
}

// The order of the members matters. keyFile is initialised from dir, so dir has to come first, and
// since members are destroyed in reverse, the process object goes before the folder that holds its
// data and key.
struct PokerBackend {
    ScopedTempDir dir;
    std::string keyFile = dir.File("service.key");
    PokerServiceProcess process{"poker-backend"};
    static constexpr const char* Key = "program-service-key-0123456789";

    // The temporary stream closes at the end of its statement, so the key is on disk before the
    // program starts to read it. The file ends in a newline while the tests use Key without one,
    // so the line end must not count as part of the key.
    bool Start() {
        std::ofstream(keyFile) << Key << "\n";
        return process.Start({"--data", dir.File("data"), "--service-key-file", keyFile, "--quiet"});
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(process.Port()); }
};

// Follows one house account through its balance: 10000 less a buy-in of 6000 leaves 4000, which
// refuses a second 6000. Cashing out 6000 brings back 10000 and leaves Room A with nothing, so
// even 1 more chip is refused.
TEST(BackendOverHttp, TheTablesBankMovesChipsOnPokerBackend) {
    PokerBackend backend;
    ASSERT_TRUE(backend.Start()) << backend.process.Error();
    HttpTableBank bank(backend.Address(), PokerBackend::Key);
    // A guest's fun chips from the sign-up, 10000, are above the floor.
    const std::optional<std::string> house = bank.HouseAccount(Decimal(1000));
    ASSERT_TRUE(house);
    EXPECT_EQ(bank.HouseAccount(Decimal(1000)), house) << "the same account each time";

    EXPECT_TRUE(bank.BuyIn(*house, holdem::ChipKind::Fun, Decimal(6000), "Room A"));
    EXPECT_FALSE(bank.BuyIn(*house, holdem::ChipKind::Fun, Decimal(6000), "Room A")) << "4000 left";
    EXPECT_TRUE(bank.CashOut(*house, holdem::ChipKind::Fun, Decimal(6000), "Room A"));
    EXPECT_FALSE(bank.CashOut(*house, holdem::ChipKind::Fun, Decimal(1), "Room A")) << "the table holds nothing";
    EXPECT_FALSE(bank.BuyIn("not-an-id", holdem::ChipKind::Cash, Decimal(1), "Room A"));

    // A back end that is not there refuses too, within the timeout.
    HttpTableBank nowhere("http://127.0.0.1:1", PokerBackend::Key, std::chrono::milliseconds(2000));
    // HttpTableBank reports an unreachable back end just as it reports a refusal, with false or an
    // empty optional, so a caller cannot tell the two apart from the result.
    EXPECT_FALSE(nowhere.CashOut(*house, holdem::ChipKind::Fun, Decimal(1), "Room A"));
    EXPECT_FALSE(nowhere.HouseAccount(Decimal(1000)));

    // The account is real and holds far more than the 1 chip asked for, so only the key can cause
    // the refusal. These checks have to come before Stop, or they would pass merely because nobody
    // answers.
    HttpTableBank intruder(backend.Address(), "a-guessed-key-0123456789");
    EXPECT_FALSE(intruder.HouseAccount(Decimal(1000)));
    EXPECT_FALSE(intruder.BuyIn(*house, holdem::ChipKind::Fun, Decimal(1), "Room A"));
    // Stopping explicitly, instead of leaving it to the destructor, lets the test check that the
    // program ends with exit status 0.
    EXPECT_EQ(backend.process.Stop(), 0);
}

// Each row must keep the program from starting and make it exit with status 2, so a crash or a
// normal exit does not count as a refusal.
TEST(BackendOverHttp, PokerBackendRefusesUnsafeOrMalformedSettings) {
    ScopedTempDir dir;
    std::ofstream(dir.File("short.key")) << "short\n";
    // The rows cover a wildcard listen address, an address without a port, an unknown option, a
    // malformed store key, a public address that is not HTTP, and a key file that is too short or
    // does not exist.
    const std::vector<std::vector<std::string>> refused = {{"--listen", "0.0.0.0:0"},
                                                           {"--listen", "127.0.0.1"},
                                                           {"--bogus"},
                                                           {"--store-key", "abc"},
                                                           {"--public-address", "ftp://x"},
                                                           {"--service-key-file", dir.File("short.key")},
                                                           {"--service-key-file", dir.File("missing.key")}};
    for (const auto& arguments : refused) {
        // A new process object for each row keeps the exit status of one row from being read as
        // that of the next.
        PokerServiceProcess refusing("poker-backend");
        // The message prints the first and the last argument, so a row with a single argument,
        // such as --bogus, shows the same word twice.
        EXPECT_FALSE(refusing.Start(arguments, std::chrono::seconds(10))) << arguments[0] << " " << arguments.back();
        EXPECT_EQ(refusing.Stop(0), 2) << arguments[0] << " " << arguments.back();
    }
}
}  // namespace

TEST(BackendOverHttp, AnEmailPassSessionKeyIsTakenAsTheCallerOnlyWhenItIsTheAccountsCurrentOne) {
    BackendHttpTestBed bed;
    HttpBackendGateway::Options options;
    options.serviceKey = BackendHttpTestBed::ServiceKey;
    HttpBackendGateway gateway("http://127.0.0.1:" + std::to_string(bed.Port()), options);
    std::map<std::string, std::string> registration =
        BackendServiceTestBed::WebMap("USERID", "ada@example.com", "secret-1", "Ada");
    registration[WebRpcCaller::PARAMETER] = "";
    ASSERT_EQ(CallThrough(bed, gateway, WebRpcConstants::CREATE_PROFILE, registration).returnCode, 0);
    // Registering sends exactly one mail, and its link carries the pass that the next call
    // exchanges for a signed-in user. The size is asserted before mails[0] is read.
    const std::vector<std::string> mails = bed.backend.Mails();
    ASSERT_EQ(mails.size(), 1u);
    const std::string pass = BackendServiceTestBed::LinkValue(mails[0], BackendService::VerifyEmailPath);
    const GatewayAnswer signedIn = CallThrough(bed, gateway, "Emailpass", {{"email", pass}});
    ASSERT_EQ(signedIn.returnCode, 0) << signedIn.text;
    const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(signedIn.text, false);
    ASSERT_TRUE(user && user->UserId && user->SessionKey);

    // The caller parameter stays empty in these calls, so only the session key together with the
    // mark can establish who is asking.
    const auto userData = [&](const std::string& key, bool marked) {
        std::map<std::string, std::string> parameters{
            {"UserId", *user->UserId}, {"AppVersion", "1.0.0"}, {"SessionKey", key}, {WebRpcCaller::PARAMETER, ""}};
        if (marked) parameters[WebRpcCaller::BY_SESSION_KEY] = "1";
        return CallThrough(bed, gateway, WebRpcConstants::GET_USER_DATA, parameters);
    };
    const GatewayAnswer taken = userData(*user->SessionKey, true);
    EXPECT_EQ(taken.returnCode, 0) << taken.text;
    EXPECT_EQ(taken.signedInAs, *user->UserId);
    EXPECT_NE(taken.text.find("\"IsSessionKey\":\"1\""), std::string::npos) << taken.text;

    // Each row changes one thing in the accepted call above: the first keeps the mark but has a
    // wrong key, the second has the right key but no mark.
    const struct {
        const char* what;
        std::string key;
        bool marked;
    } refused[] = {
        {"a wrong key", std::string(64, 'a'), true},
        {"the key without the service asking", *user->SessionKey, false},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const GatewayAnswer answer = userData(c.key, c.marked);
        EXPECT_EQ(answer.returnCode, 403);
        EXPECT_EQ(answer.signedInAs, "");
        EXPECT_NE(answer.text.find("\"IsSessionKey\":\"0\""), std::string::npos) << answer.text;
        EXPECT_EQ(answer.text.find("\"Points\":\"2"), std::string::npos) << "nothing of the account: " << answer.text;
    }
}
