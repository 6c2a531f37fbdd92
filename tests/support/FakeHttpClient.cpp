/*
 * Plays the server side of HTTP for tests. `sent_` keeps each request for good, `callbacks_` holds
 * its callback until delivery or cancellation, and `ready_` queues outcomes until Poll() hands
 * them over.
 */
#include "tests/support/FakeHttpClient.h"

HttpClient::RequestId FakeHttpClient::Send(HttpRequest request, DoneCallback done) {
    RequestId id = nextId_++;
    // As the real client: a file:// address is read only for a request marked as a local file.
    const bool refused = request.url.starts_with("file://") != request.localFile;
    sent_.push_back({id, std::move(request), true});
    callbacks_[id] = std::move(done);
    // Fail() looks the request up in `sent_`, so this has to come after the push above. The caller
    // still gets a valid id, and its callback runs in Poll(), not inside Send().
    if (refused) Fail(id, "a file:// address is read only as a local file");
    return id;
}

void FakeHttpClient::Cancel(RequestId id) {
    // Closing the entry makes a later Answer() or Fail() return false; erasing the callback makes
    // Poll() skip an outcome already queued.
    if (Sent* sent = Find(id)) sent->open = false;
    callbacks_.erase(id);
}

FakeHttpClient::Sent* FakeHttpClient::Find(RequestId id) {
    for (Sent& sent : sent_) {
        if (sent.id == id) return &sent;
    }
    return nullptr;
}

const FakeHttpClient::Sent* FakeHttpClient::Oldest() const {
    for (const Sent& sent : sent_) {
        if (sent.open) return &sent;
    }
    return nullptr;
}

bool FakeHttpClient::Answer(RequestId id, long status, std::string body, std::string contentType) {
    Sent* sent = Find(id);
    if (!sent || !sent->open) return false;
    sent->open = false;
    HttpResponse response;
    response.transferred = true;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(contentType);
    ready_.emplace_back(id, std::move(response));
    return true;
}

bool FakeHttpClient::Fail(RequestId id, std::string error) {
    Sent* sent = Find(id);
    if (!sent || !sent->open) return false;
    sent->open = false;
    HttpResponse response;
    response.error = std::move(error);
    ready_.emplace_back(id, std::move(response));
    return true;
}

void FakeHttpClient::Poll() {
    // Answers given while a callback runs wait for the next Poll, as the real client's would.
    auto ready = std::move(ready_);
    // A moved-from deque has no guaranteed content, so it is emptied explicitly.
    ready_.clear();
    for (auto& [id, response] : ready) {
        auto it = callbacks_.find(id);
        if (it == callbacks_.end()) continue;
        DoneCallback done = std::move(it->second);
        // Erased before the call, so the callback can send or cancel requests and Pending() no
        // longer counts this one.
        callbacks_.erase(it);
        done(response);
    }
}
