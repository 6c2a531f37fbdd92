#pragma once
// Named secrets kept in the platform's protected storage. Requests are asynchronous: every
// callback, success or failure, is delivered from a later Poll(), never from inside the request.
#include <functional>
#include <optional>
#include <string>

class CredentialStore {
public:
    // Store: the secret is kept. Erase: no secret of that name is left (also when there was none).
    using DoneCallback = std::function<void(bool ok)>;
    // The secret, or nothing when none is kept under the name or the storage cannot be reached.
    using ReadCallback = std::function<void(std::optional<std::string> secret)>;

    virtual ~CredentialStore() = default;

    // Replaces any secret already kept under the name.
    virtual void Store(const std::string& name, const std::string& secret, DoneCallback done) = 0;
    virtual void Read(const std::string& name, ReadCallback done) = 0;
    virtual void Erase(const std::string& name, DoneCallback done) = 0;
    // Called by the main loop once per frame; delivers the callbacks of finished requests.
    virtual void Poll() = 0;
};
