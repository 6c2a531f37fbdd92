#pragma once
// Credential storage in memory. Like the real one, requests take effect and call back in the next
// Poll(), in the order they were made; SetAvailable(false) makes it behave as if no secret service
// could be reached (stores fail, reads find nothing, what was kept stays untouched).
#include <deque>
#include <map>

#include "engine/platform/CredentialStore.h"

class FakeCredentialStore : public CredentialStore {
public:
    void Store(const std::string& name, const std::string& secret, DoneCallback done) override;
    void Read(const std::string& name, ReadCallback done) override;
    void Erase(const std::string& name, DoneCallback done) override;
    void Poll() override;

    void SetAvailable(bool available) { available_ = available; }
    // What is kept now, for tests that check a secret was (or was not) stored.
    const std::map<std::string, std::string>& Secrets() const { return secrets_; }
    size_t PendingCount() const { return pending_.size(); }

private:
    std::map<std::string, std::string> secrets_;
    std::deque<std::function<void()>> pending_;
    bool available_ = true;
};
