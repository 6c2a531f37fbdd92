// The web back end's calls: the cost of one "getuserdatanew" answer (the call the lobby makes
// every 5 s per player), with the share of writing its JSON; and back-end calls per second through
// the embedded service (host, in-process transport, real clients), for 1 and 50 signed-in players
// with one call out each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/EmbeddedService.h"
#include "backend/BackendService.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"
#include "session/JsonUtils.h"
#include "tests/support/ScopedTempDir.h"

namespace {
using Map = std::map<std::string, std::string>;

// Callers vary only the device id, so the guests of one run differ in nothing else.
Map GuestMap(const std::string& deviceId) {
    return {{"Name", "Guest"},      {"IsGuest", "1"},        {"Email", ""},        {"Pic", ""},
            {"DeviceId", deviceId}, {"DeviceType", "Linux"}, {"FacebookId", ""}, {"DeviceToken", ""}};
}

// A steady clock does not jump when the system time is set, so the service sees time that only
// moves forward.
int64_t SteadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A back end on a fresh database with one signed-in guest, and that guest's user-data call.
struct SignedInBackend {
    SignedInBackend() {
        // Keeps informational log lines out of the measured time.
        Log::SetMinimumLevel(LogLevel::Warning);
        BackendService::Settings settings;
        // Hashing at its cheapest keeps the set-up short; no password is part of the calls
        // measured.
        settings.PasswordCost = PasswordHasher::Cost::Minimum;
        BackendService::Opened opened = BackendService::Open(dir.File("backend.db"), settings, clock);
        if (!opened) {
            Log::Error("bench: the back end did not open: ", opened.Error());
            std::abort();
        }
        service = std::move(opened.Value());
        const BackendAnswer signedIn = service->Call(WebRpcConstants::CREATE_PROFILE, GuestMap("bench-device"));
        // The sign-in answer supplies the user id and session key that the measured call must
        // send.
        const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(signedIn.Answer, true);
        // These calls go straight to the service, and the map also carries the user id under
        // WebRpcCaller::PARAMETER, which the maps sent through WebRpc further down do not.
        userData = {{"UserId", *user->UserId},
                    {"AppVersion", "1.0.0"},
                    {"SessionKey", *user->SessionKey},
                    {WebRpcCaller::PARAMETER, *user->UserId}};
    }

    // Members are destroyed in reverse order, so the service goes before the clock and the
    // directory it was opened with. Keep it declared after them.
    ScopedTempDir dir;
    SystemClock clock;
    std::unique_ptr<BackendService> service;
    Map userData;
};

// Times the whole call, from the parameter map to the finished answer text. The size of the last
// answer is reported beside the time, since the cost of writing depends on it.
void BM_UserDataAnswer(benchmark::State& state) {
    SignedInBackend backend;
    size_t bytes = 0;
    for (auto _ : state) {
        BackendAnswer answer = backend.service->Call(WebRpcConstants::GET_USER_DATA, backend.userData);
        bytes = answer.Answer.size();
        benchmark::DoNotOptimize(answer);
    }
    state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UserDataAnswer)->Unit(benchmark::kMicrosecond);

// Times only the writing of the JSON. The answer is fetched and parsed once before the loop, so
// dividing this time by that of BM_UserDataAnswer gives the share of the call spent on writing.
void BM_UserDataAnswerJsonOnly(benchmark::State& state) {
    SignedInBackend backend;
    const BackendAnswer answer = backend.service->Call(WebRpcConstants::GET_USER_DATA, backend.userData);
    const JsonUtils::CommonUserData data = *JsonUtils::ReadAnswer<JsonUtils::CommonUserData>(answer.Answer, false);
    for (auto _ : state) {
        std::string text = Json::Write(data);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_UserDataAnswerJsonOnly)->Unit(benchmark::kMicrosecond);

// Players of the embedded service, each signed in with a call of its own out at a time.
struct Player : MultiplayerListener {
    void OnConnectedToMaster() override { atMaster = true; }
    void OnWebRpcResponse(const std::string&, const std::string& text) override {
        answer = text;
        // The count tells the waiting loops that an answer came; the text alone could not, as two
        // answers may be equal.
        ++answers;
    }
    FrameServiceClient* client = nullptr;
    bool atMaster = false;
    std::string answer;
    int answers = 0;
    Map userData;
};

// One iteration sends one call for each player and waits until all are answered. Connecting and
// signing in happen before the timed loop and are not measured.
void BM_CallsThroughEmbeddedService(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Warning);
    const int count = static_cast<int>(state.range(0));
    ScopedTempDir dir;
    EmbeddedService service(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(), SteadyMicros);
    BackendService::Settings settings;
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    // A result that tests true means the start failed.
    if (service.StartBackend(dir.File("data"), settings)) {
        state.SkipWithError("the back end did not start");
        return;
    }
    std::vector<std::unique_ptr<FrameServiceClient>> others;
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < count; ++i) {
        auto player = std::make_unique<Player>();
        // The service brings one client of its own, which becomes the first player; the rest are
        // created and owned by `others`.
        if (i == 0) {
            player->client = &service.Client();
        } else {
            others.push_back(service.NewClient(FrameServiceClient::Settings()));
            player->client = others.back().get();
        }
        player->client->SetListener(player.get());
        player->client->Connect("v1");
        players.push_back(std::move(player));
    }
    // Everything runs on this thread, so nothing moves unless it is pumped. Only the additional
    // clients are served by hand; the first one relies on Poll.
    const auto pump = [&] {
        service.Poll();
        for (auto& other : others) other->Service();
    };
    // Gives up after 1000 rounds, so a lost answer cannot hang the benchmark; the result tells
    // whether the condition was met.
    const auto pumpUntil = [&](auto done) {
        for (int round = 0; round < 1000 && !done(); ++round) pump();
        return done();
    };
    if (!pumpUntil([&] {
            for (auto& player : players) {
                if (!player->atMaster) return false;
            }
            return true;
        })) {
        state.SkipWithError("the players did not connect");
        return;
    }
    // Players sign in one after another, each waiting for its first answer before the next one
    // starts.
    for (int i = 0; i < count; ++i) {
        Player& player = *players[static_cast<size_t>(i)];
        player.client->WebRpc(WebRpcConstants::CREATE_PROFILE, GuestMap("device-" + std::to_string(i)));
        pumpUntil([&] { return player.answers == 1; });
        const auto user = JsonUtils::ReadAnswer<JsonUtils::UserPojo>(player.answer, true);
        if (!user || !user->UserId) {
            state.SkipWithError("a sign-in failed");
            return;
        }
        player.userData = {{"UserId", *user->UserId}, {"AppVersion", "1.0.0"}, {"SessionKey", *user->SessionKey}};
    }
    for (auto _ : state) {
        for (auto& player : players) player->client->WebRpc(WebRpcConstants::GET_USER_DATA, player->userData);
        // Relies on all players standing at the same count: each has 1 after signing in, so the
        // first iteration waits for 2 and the next for 3.
        const int expected = players.front()->answers + 1;
        pumpUntil([&] {
            for (auto& player : players) {
                if (player->answers < expected) return false;
            }
            return true;
        });
    }
    // Counting answers does not show what they say, so the first player's last answer is checked
    // for accepted user data; a run of refusals would measure the wrong thing.
    if (players.front()->answer.find("\"IsSessionKey\":\"1\"") == std::string::npos) {
        state.SkipWithError("the user data was refused");
    }
    // Items are calls, not iterations: 10 iterations with 50 players count as 500, which makes the
    // rates for 1 and 50 players comparable.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CallsThroughEmbeddedService)->Arg(1)->Arg(50)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
