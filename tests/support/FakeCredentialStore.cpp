/*
 * Keeps secrets in memory and answers requests only from Poll, in the order they were made. Each
 * request is queued as a closure that checks available_ when it runs, so a change made before Poll
 * also affects requests already waiting.
 */
#include "tests/support/FakeCredentialStore.h"

void FakeCredentialStore::Store(const std::string& name, const std::string& secret, DoneCallback done) {
    pending_.push_back([this, name, secret, done = std::move(done)] {
        if (available_) secrets_[name] = secret;
        if (done) done(available_);
    });
}

void FakeCredentialStore::Read(const std::string& name, ReadCallback done) {
    pending_.push_back([this, name, done = std::move(done)] {
        std::optional<std::string> secret;
        // An unavailable store and an unknown name both give nullopt, so the callback can't tell
        // them apart.
        if (auto found = secrets_.find(name); available_ && found != secrets_.end()) secret = found->second;
        if (done) done(std::move(secret));
    });
}

void FakeCredentialStore::Erase(const std::string& name, DoneCallback done) {
    pending_.push_back([this, name, done = std::move(done)] {
        // Erasing a name that isn't stored still reports success.
        if (available_) secrets_.erase(name);
        if (done) done(available_);
    });
}

void FakeCredentialStore::Poll() {
    // Requests made by a callback wait for the next Poll, as with the real store.
    std::deque<std::function<void()>> ready;
    // The swap also keeps the loop valid, since a push_back to the deque being walked would
    // invalidate its iterators.
    ready.swap(pending_);
    for (auto& run : ready) run();
}
