// libFuzzer target for BackendService::Call: the input is one call as the service forwards it,
// its method name on the first line and "name=value" parameters on the next ones (the caller's
// account among them, as `_CallerUserId=N`). Whatever comes, the call answers with a known return
// code and a text the client's reader can take (empty or JSON), and the chips still add up. The
// back end lives for the whole run, on a database in a temporary folder, with one signed-in guest
// (account 1) for calls to act on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "backend/BackendService.h"
#include "backend/SystemClock.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/WebRpcConstants.h"

namespace {
struct Backend {
    Backend() {
        Log::SetMinimumLevel(LogLevel::Error);
        const char* shm = "/dev/shm";
        std::string pattern =
            (std::filesystem::exists(shm) ? std::filesystem::path(shm) : std::filesystem::temp_directory_path()) /
            "backend-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        BackendService::Settings settings;
        settings.PasswordCost = PasswordHasher::Cost::Minimum;
        settings.StorePublicKey = std::string(64, 'a');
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
    }
    ~Backend() {
        service.reset();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    SystemClock clock;
    std::string folder;
    std::unique_ptr<BackendService> service;
};

Backend& TheBackend() {
    static Backend backend;
    return backend;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string method(input.substr(0, newline));
    std::map<std::string, std::string> parameters;
    for (std::string_view rest = newline == std::string_view::npos ? "" : input.substr(newline + 1); !rest.empty();) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        const size_t equals = line.find('=');
        parameters[std::string(line.substr(0, equals))] =
            equals == std::string_view::npos ? "" : std::string(line.substr(equals + 1));
        rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    }
    BackendService& service = *TheBackend().service;
    const BackendAnswer answer = service.Call(method, parameters);
    const int code = answer.ReturnCode;
    if (code != 0 && code != 400 && code != 403 && code != 404 && code != 500) std::abort();
    if (!answer.Answer.empty() && !Json::Parse(answer.Answer)) std::abort();
    if (!service.Ledger().Audit().Balanced()) std::abort();
    return 0;
}
