// The service in the game's own process, polled by the engine's frames on its clock.
#include "app/EmbeddedService.h"

#include <gtest/gtest.h>

#include <chrono>

#include "service/HttpBackendGateway.h"
#include "tests/service/RecordingListener.h"
#include "tests/support/HeadlessDriver.h"
#include "tests/support/ScopedTempDir.h"

TEST(EmbeddedServiceTest, TheGamesClientReachesTheServiceOnTheEnginesFrames) {
    HeadlessDriver driver;
    RecordingListener listener;
    listener.servicing = true;
    {
        EmbeddedService service;
        service.PollEveryFrame(driver.GetEngine());
        // Echoes the method and one parameter, so the single string getbonustime:42 proves that
        // both came through and that the answer found its way back.
        service.SetBackend([](const std::string& method, const std::map<std::string, std::string>& parameters) {
            return BackendAnswer{0, method + ":" + parameters.at("UserId")};
        });
        service.Client().SetListener(&listener);
        ASSERT_TRUE(service.Client().Connect("v1"));
        driver.StepFrames(3);
        ASSERT_TRUE(listener.Has("ConnectedToMaster"));
        service.Client().WebRpc("getbonustime", std::map<std::string, std::string>{{"UserId", "42"}});
        driver.StepFrames(3);
        ASSERT_EQ(listener.webAnswers.size(), 1u);
        EXPECT_EQ(listener.webAnswers[0].second, "getbonustime:42");

        // A second client of the same service, serviced by its owner.
        auto other = service.NewClient(FrameServiceClient::Settings());
        other->Connect("v1");
        for (int i = 0; i < 3; ++i) {
            driver.StepFrame();
            other->Service();
        }
        EXPECT_TRUE(other->IsConnected());
        EXPECT_EQ(service.Host().ConnectionCount(), 2u);

        // The clock is the engine's: silence is noticed after the service's time-out.
        other.reset();
        driver.AdvanceSeconds(2);
        EXPECT_EQ(service.Host().ConnectionCount(), 1u);
        EXPECT_TRUE(service.Client().IsConnected()) << "pings on the engine's clock";
        driver.AdvanceSeconds(30);
        EXPECT_TRUE(service.Client().IsConnected());
    }
    // The service is gone by now, but the engine it was polled from still runs. These frames show
    // that nothing calls into it any more.
    driver.StepFrames(2);
    EXPECT_FALSE(listener.Has("ConnectionLost ClientTimeout"));
}

TEST(EmbeddedServiceTest, TheBackEndInsideServesHttpOnALoopbackPortOfItsOwn) {
    ScopedTempDir dir;
    EmbeddedService embedded(MultiplayerServiceHost::Settings(), FrameServiceClient::Settings(),
                             [] { return int64_t{0}; });
    BackendService::Settings settings;
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    ASSERT_FALSE(embedded.StartBackend(dir.File("backend"), settings));
    EXPECT_TRUE(embedded.BackendAddress().empty());
    ASSERT_FALSE(embedded.ServeBackend());
    const std::string address = embedded.BackendAddress();
    ASSERT_EQ(address.rfind("http://127.0.0.1:", 0), 0u) << address;
    EXPECT_EQ(embedded.Backend()->PublicAddress(), address) << "links and pictures name where it listens";

    // A plain request of the client's, over real HTTP, answered as the service's Poll moves it.
    HttpBackendGateway gateway(address);
    // Zero stands for no answer yet and keeps the loop below going; the refused pass ends it with
    // 403.
    int returnCode = 0;
    std::string answer;
    gateway.Call("Emailpass", {{"email", "no-such-pass"}}, [&](int code, std::string text, std::string) {
        returnCode = code;
        answer = std::move(text);
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Server and gateway share this thread, so each turn has to poll both. The deadline uses real
    // time, because the request travels over a real socket.
    for (int64_t now = 0; returnCode == 0 && std::chrono::steady_clock::now() < deadline; now += 1000) {
        embedded.Poll();
        gateway.Poll(now);
    }
    EXPECT_EQ(returnCode, 403);
    EXPECT_EQ(answer, "This link is no longer valid. Please ask for a new one.");
}
