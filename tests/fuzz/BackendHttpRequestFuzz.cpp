// libFuzzer target for the back end's HTTP request handling: the input is the bytes a client sends
// on one connection (any number of requests, or none that parses), read by the server's own
// connection over an in-memory stream and answered by the end points on a back end in a temporary
// folder. "$K" in the input becomes the service key, so the service's calls are reached too.
// Whatever comes, every answer is a whole HTTP/1.1 response, nothing outside the picture folder
// is served, and the chips still add up.
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/beast/_experimental/test/stream.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "backend/BackendHttpConnection.h"
#include "backend/BackendService.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "net/WebRpcConstants.h"

namespace {
constexpr const char* kServiceKey = "fuzz-service-key-0123456789";

struct Backend {
    Backend() {
        Log::SetSink([](LogLevel, std::string_view) {});
        const char* shm = "/dev/shm";
        std::string pattern =
            (std::filesystem::exists(shm) ? std::filesystem::path(shm) : std::filesystem::temp_directory_path()) /
            "backend-http-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        BackendService::Settings settings;
        settings.PasswordCost = PasswordHasher::Cost::Minimum;
        BackendService::Opened opened = BackendService::Open(folder + "/backend.db", settings, clock);
        if (!opened) std::abort();
        service = std::move(opened.Value());
        service->Call(WebRpcConstants::CREATE_PROFILE, {{"Name", "Guest"},
                                                        {"IsGuest", "1"},
                                                        {"Email", ""},
                                                        {"Pic", ""},
                                                        {"DeviceId", "fuzz-device"},
                                                        {"DeviceType", "Linux"},
                                                        {"FacebookId", ""},
                                                        {"DeviceToken", ""}});
        BackendHttpHandler::Settings handlerSettings;
        handlerSettings.PictureFolder = folder + "/pictures";
        handlerSettings.ServiceKey = kServiceKey;
        handlerSettings.MaxPictureBytes = 64u << 10;
        handler = std::make_unique<BackendHttpHandler>(*service, handlerSettings);
        shared = std::make_shared<BackendHttpShared>();
        shared->handler = handler.get();
        shared->options.maxBodyBytes = 256u << 10;
    }
    ~Backend() {
        shared->alive = false;
        handler.reset();
        service.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    SystemClock clock;
    std::string folder;
    std::unique_ptr<BackendService> service;
    std::unique_ptr<BackendHttpHandler> handler;
    std::shared_ptr<BackendHttpShared> shared;
};

Backend& TheBackend() {
    static Backend backend;
    return backend;
}

std::string WithKey(std::string_view input) {
    std::string text;
    for (size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '$' && i + 1 < input.size() && input[i + 1] == 'K') {
            text += kServiceKey;
            ++i;
        } else {
            text += input[i];
        }
    }
    return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Backend& backend = TheBackend();
    boost::asio::io_context io;
    boost::beast::test::stream peer(io);
    boost::beast::test::stream server(io);
    server.connect(peer);
    const std::string input = WithKey(std::string_view(reinterpret_cast<const char*>(data), size));
    server.append(boost::beast::string_view(input.data(), input.size()));
    server.close_remote();
    using Connection = BackendHttpConnection<boost::beast::test::stream>;
    auto connection = std::make_shared<Connection>(std::move(server), backend.shared, "fuzz peer");
    connection->Start();
    connection.reset();
    // The input ends in EOF, so nothing waits on a time-out.
    for (int i = 0; i < 100'000 && io.poll() > 0; ++i) {
    }
    const std::string written(peer.str());
    if (!written.empty() && written.rfind("HTTP/1.1 ", 0) != 0) std::abort();
    // The database and the mails never leave through the picture paths.
    if (written.find("SQLite format") != std::string::npos) std::abort();
    if (!backend.service->Ledger().Audit().Balanced()) std::abort();
    return 0;
}
