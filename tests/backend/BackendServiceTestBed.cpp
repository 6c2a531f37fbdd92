/*
 * Runs a complete back-end service on a temporary database and gives tests the client's side of
 * it. Requests go through Call, which adds the caller's account, and the map builders supply the
 * parameters for signing in. Two constants tie setup and helpers together: PublicAddress is put in
 * the settings and later searched for in mails, and StoreSeed yields both the service's public key
 * and the receipts' signatures. The service is null if opening failed, so tests check it before
 * using a helper.
 */
#include "tests/backend/BackendServiceTestBed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "net/StoreReceipt.h"
#include "net/WebRpcCaller.h"
#include "net/WebRpcConstants.h"

BackendServiceTestBed::BackendServiceTestBed() {
    BackendService::Settings settings;
    settings.PublicAddress = PublicAddress;
    settings.CurrentVersion = "1.0.0";
    // The public half of the seed that SignedReceipt signs with, so the service can verify the
    // receipts made here.
    settings.StorePublicKey = StoreReceipt::PublicKeyOfSeed(StoreSeed).value_or("");
    settings.PasswordCost = PasswordHasher::Cost::Minimum;
    BackendService::Opened opened = BackendService::Open(dir.File("backend.db"), settings, clock);
    if (!opened) {
        // A constructor cannot return an error, so the failure is recorded and the service stays
        // null for the test to check.
        ADD_FAILURE() << opened.Error();
        return;
    }
    service = std::move(opened.Value());
}

BackendAnswer BackendServiceTestBed::Call(const std::string& method, std::map<std::string, std::string> parameters,
                                          std::optional<int64_t> caller) {
    // Works on the by-value copy and replaces whatever the test put under this key. An empty text
    // means nobody has signed in, which differs from account "0".
    parameters[WebRpcCaller::PARAMETER] = caller ? std::to_string(*caller) : "";
    return service->Call(method, parameters);
}

std::map<std::string, std::string> BackendServiceTestBed::GuestMap(const std::string& deviceId) {
    return {{"Name", "Guest"},      {"IsGuest", "1"},        {"Email", ""},      {"Pic", ""},
            {"DeviceId", deviceId}, {"DeviceType", "Linux"}, {"FacebookId", ""}, {"DeviceToken", ""}};
}

std::map<std::string, std::string> BackendServiceTestBed::WebMap(const std::string& action, const std::string& email,
                                                                 const std::string& password, const std::string& name) {
    std::map<std::string, std::string> map{{"Email", email},        {"Password", password},
                                           {"Action", action},      {"DeviceId", "device-web"},
                                           {"DeviceType", "Linux"}, {"DeviceToken", ""},
                                           {"IsGuest", "0"}};
    // Only a registration carries a name; for other actions the argument is ignored.
    if (action == "USERID") map["Name"] = name;
    return map;
}

// The same device id opens the same account again, so a test that needs two players has to pass
// two ids.
JsonUtils::UserPojo BackendServiceTestBed::SignInGuest(const std::string& deviceId) {
    const BackendAnswer answer = Call(WebRpcConstants::CREATE_PROFILE, GuestMap(deviceId), std::nullopt);
    EXPECT_EQ(answer.ReturnCode, 0) << answer.Answer;
    std::optional<JsonUtils::UserPojo> user = Read<JsonUtils::UserPojo>(answer, true);
    EXPECT_TRUE(user && user->IsActive && user->UserId) << answer.Answer;
    return user.value_or(JsonUtils::UserPojo{});
}

int64_t BackendServiceTestBed::IdOf(const JsonUtils::UserPojo& user) const {
    // Gives 0 for a record without an id, such as the default one SignInGuest returns on failure.
    return user.UserId ? std::stoll(*user.UserId) : 0;
}

std::vector<std::string> BackendServiceTestBed::Mails() const {
    std::vector<std::string> paths;
    std::error_code error;
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, so the result is simply no mails.
    for (const auto& entry : std::filesystem::directory_iterator(service->OutboxFolder(), error)) {
        if (entry.path().extension() == ".eml") paths.push_back(entry.path().string());
    }
    // Directory order is unspecified. Sorting by path gives oldest first as long as the file names
    // sort by age.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> mails;
    for (const std::string& path : paths) {
        // Binary mode keeps the "\r\n" line ends, which LinkValue and the header checks search
        // for.
        std::ifstream in(path, std::ios::binary);
        mails.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return mails;
}

std::string BackendServiceTestBed::LinkValue(const std::string& mail, const std::string& path) {
    const std::string start = std::string(PublicAddress) + path;
    const size_t at = mail.find(start);
    if (at == std::string::npos) return "";
    const size_t from = at + start.size();
    // Takes the text up to the line end: a link ending in "abc" before "\r\n" gives "abc". Without
    // a line end the count is huge and substr stops at the end of the mail.
    return mail.substr(from, mail.find("\r\n", from) - from);
}

std::string BackendServiceTestBed::SignedReceipt(const std::string& receiptId, const std::string& productId) const {
    // Stamped with the manual clock's time, so advancing the clock ages a receipt that was signed
    // earlier.
    return StoreReceipt::Sign({receiptId, productId, clock.NowSeconds()}, StoreSeed).value_or("");
}
