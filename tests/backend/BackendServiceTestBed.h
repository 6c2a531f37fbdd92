#pragma once
// A back-end service on a fresh database in a temporary folder, on a manual clock, hashing
// passwords at the minimum cost, with the desktop store's key from a fixed seed. Calls go in as
// the service forwards them (with the caller's account) and answers are read with the client's
// own reader.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendService.h"
#include "session/JsonUtils.h"
#include "tests/backend/ManualClock.h"
#include "tests/support/ScopedTempDir.h"

class BackendServiceTestBed {
public:
    static constexpr const char* StoreSeed = "5d0c1f0a9b8e7d6c5b4a39281706f5e4d3c2b1a09f8e7d6c5b4a392817060504";
    static constexpr const char* PublicAddress = "http://127.0.0.1:8080";

    BackendServiceTestBed();

    // As the service forwards it: the caller's account, none before it signed in.
    BackendAnswer Call(const std::string& method, std::map<std::string, std::string> parameters,
                       std::optional<int64_t> caller);
    // The client's reading of the answer: whole, or trimmed for a one-element array.
    template <class R>
    static std::optional<R> Read(const BackendAnswer& answer, bool trimmed) {
        return JsonUtils::ReadAnswer<R>(answer.Answer, trimmed);
    }

    // The guest map the client sends.
    static std::map<std::string, std::string> GuestMap(const std::string& deviceId);
    static std::map<std::string, std::string> WebMap(const std::string& action, const std::string& email,
                                                     const std::string& password, const std::string& name = "");
    // A guest signed in through "CreateProfile": its user record.
    JsonUtils::UserPojo SignInGuest(const std::string& deviceId = "device-1");
    int64_t IdOf(const JsonUtils::UserPojo& user) const;

    // The mail files in the outbox, oldest first, and the link after `path` in a mail.
    std::vector<std::string> Mails() const;
    static std::string LinkValue(const std::string& mail, const std::string& path);
    std::string SignedReceipt(const std::string& receiptId, const std::string& productId) const;

    ScopedTempDir dir;
    ManualClock clock;
    std::unique_ptr<BackendService> service;
};
