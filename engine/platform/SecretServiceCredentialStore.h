#pragma once
// Credential storage on the desktop's secret service (gnome-keyring, KWallet) through libsecret,
// in the default collection. Without a reachable service nothing is remembered: stores fail, reads
// find nothing, and one log line says so. There is no clear-text fallback.
#include <memory>

#include "engine/platform/CredentialStore.h"

typedef struct _GCancellable GCancellable;
typedef struct _GError GError;

class SecretServiceCredentialStore : public CredentialStore {
public:
    SecretServiceCredentialStore();
    // Cancels what is still running; those requests never call back.
    ~SecretServiceCredentialStore() override;
    SecretServiceCredentialStore(const SecretServiceCredentialStore&) = delete;
    SecretServiceCredentialStore& operator=(const SecretServiceCredentialStore&) = delete;

    void Store(const std::string& name, const std::string& secret, DoneCallback done) override;
    void Read(const std::string& name, ReadCallback done) override;
    void Erase(const std::string& name, DoneCallback done) override;
    void Poll() override;

private:
    struct Request;
    // Finished requests waiting for Poll; outlives the store for requests that end after it.
    struct Shared;

    static void Finish(Request* request, GError* error, std::function<void()> deliver);

    std::shared_ptr<Shared> shared_;
    GCancellable* cancellable_;
};
