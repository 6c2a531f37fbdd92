/*
 * Passes store, read and erase requests to libsecret asynchronously and hands results back only
 * from Poll. Each request sent out travels as a heap-allocated Request in the callback's user
 * data. The completion lambda fetches the result and calls Finish, which frees the Request and
 * queues the caller's callback in Shared. Poll iterates GLib's default context, where the
 * completions run, and then empties that queue.
 */
#include "engine/platform/SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

#include <deque>

#include "engine/Log.h"

struct SecretServiceCredentialStore::Shared {
    std::deque<std::function<void()>> finished;
    // Set by the first failure to reach the service; later requests fail without asking it.
    bool unavailable = false;
};

// One request in flight; libsecret's completion callback owns and deletes it.
struct SecretServiceCredentialStore::Request {
    // Weak, so a request that completes after the store is gone finds no queue and its result is
    // dropped.
    std::weak_ptr<Shared> shared;
    std::string name;
    const char* action;
    // Store and Erase fill `done`, Read fills `read`, and the other one stays empty.
    DoneCallback done;
    ReadCallback read;
};

namespace {
// Bounds the work one Poll does, so a flood of events cannot stall a frame.
constexpr int kMaxDispatchesPerPoll = 64;

const SecretSchema* CredentialSchema() {
    static const SecretSchema schema = [] {
        // The zeroed remainder of the attribute array marks the end of the list for libsecret. The
        // schema is static, so its pointer stays valid while calls are in flight.
        SecretSchema s{};
        s.name = "org.pokerclient.Credential";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// No session bus, or a bus without a secret service: nothing can be stored in this run.
bool MeansUnavailable(const GError* error) {
    // A D-Bus error such as "service unknown" turns storage off for the run. An error from another
    // domain, for example libsecret's own, concerns just the one request.
    if (error->domain == G_DBUS_ERROR) return true;
    return error->domain == G_IO_ERROR && error->code != G_IO_ERROR_CANCELLED;
}
}  // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore()
    : shared_(std::make_shared<Shared>()), cancellable_(g_cancellable_new()) {}

SecretServiceCredentialStore::~SecretServiceCredentialStore() {
    // The completions arrive when the default context next runs. Shared has gone by then, so
    // Finish just frees what they carry.
    g_cancellable_cancel(cancellable_);
    g_object_unref(cancellable_);
}

// Takes ownership of both `request` and `error`. The caller's callback must already have been
// moved into `deliver`, because the Request is deleted on return.
void SecretServiceCredentialStore::Finish(Request* request, GError* error, std::function<void()> deliver) {
    std::unique_ptr<Request> owned(request);
    std::shared_ptr<Shared> shared = owned->shared.lock();
    if (shared && error) {
        if (MeansUnavailable(error)) {
            if (!shared->unavailable) {
                Log::Warning("credential storage: the secret service is unavailable (", error->message,
                             "); remembered passwords are off");
            }
            shared->unavailable = true;
        } else if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
            Log::Warning("credential storage: ", owned->action, " \"", owned->name, "\" failed: ", error->message);
        }
    }
    g_clear_error(&error);
    if (shared) shared->finished.push_back(std::move(deliver));
}

void SecretServiceCredentialStore::Store(const std::string& name, const std::string& secret, DoneCallback done) {
    if (shared_->unavailable) {
        // Even an immediate refusal goes through the queue, so the callback never runs inside the
        // call that asked.
        shared_->finished.push_back([done = std::move(done)] { if (done) done(false); });
        return;
    }
    // The service takes the secret as a C string; one with a NUL would be kept cut short.
    if (secret.find('\0') != std::string::npos) {
        Log::Warning("credential storage: the secret for \"", name, "\" contains a NUL character; not stored");
        shared_->finished.push_back([done = std::move(done)] { if (done) done(false); });
        return;
    }
    auto* request = new Request{shared_, name, "storing", std::move(done), {}};
    const std::string label = "Poker client: " + name;
    // libsecret updates an item whose attributes match, so storing under the same name replaces
    // the old secret. The null ends the attribute list.
    secret_password_store(
        CredentialSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), cancellable_,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* request = static_cast<Request*>(data);
            GError* error = nullptr;
            const bool ok = secret_password_store_finish(result, &error);
            Finish(request, error, [ok, done = std::move(request->done)] { if (done) done(ok); });
        },
        request, "name", name.c_str(), nullptr);
}

void SecretServiceCredentialStore::Read(const std::string& name, ReadCallback done) {
    if (shared_->unavailable) {
        shared_->finished.push_back([done = std::move(done)] { if (done) done(std::nullopt); });
        return;
    }
    auto* request = new Request{shared_, name, "reading", {}, std::move(done)};
    secret_password_lookup(
        CredentialSchema(), cancellable_,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* request = static_cast<Request*>(data);
            GError* error = nullptr;
            std::optional<std::string> secret;
            // Null means either no such entry or an error. The caller gets nullopt for both, and
            // only the error is logged. The password is libsecret's memory and goes back through
            // its own free function.
            if (gchar* password = secret_password_lookup_finish(result, &error)) {
                secret.emplace(password);
                secret_password_free(password);
            }
            Finish(request, error, [secret = std::move(secret), done = std::move(request->read)]() mutable {
                if (done) done(std::move(secret));
            });
        },
        request, "name", name.c_str(), nullptr);
}

void SecretServiceCredentialStore::Erase(const std::string& name, DoneCallback done) {
    if (shared_->unavailable) {
        shared_->finished.push_back([done = std::move(done)] { if (done) done(false); });
        return;
    }
    auto* request = new Request{shared_, name, "erasing", std::move(done), {}};
    secret_password_clear(
        CredentialSchema(), cancellable_,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* request = static_cast<Request*>(data);
            GError* error = nullptr;
            secret_password_clear_finish(result, &error);
            // Judged by the error and not by the return value, which is also false when nothing
            // matched. Erasing an unknown name therefore counts as success.
            const bool ok = error == nullptr;
            Finish(request, error, [ok, done = std::move(request->done)] { if (done) done(ok); });
        },
        request, "name", name.c_str(), nullptr);
}

void SecretServiceCredentialStore::Poll() {
    for (int i = 0; i < kMaxDispatchesPerPoll && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    // Delivered from a local list: a callback may issue new requests or destroy this store.
    std::deque<std::function<void()>> ready;
    // Results queued while these callbacks run land in the emptied queue and wait for the next
    // Poll.
    ready.swap(shared_->finished);
    for (auto& deliver : ready) deliver();
}
