#pragma once
// HTTP in memory. Requests wait until the test answers them (Answer, Fail), and the answer is
// delivered in the next Poll(), like the real client's. Tests read what was sent from Requests().
// A request the real client refuses for its scheme (a file:// address not marked `localFile`, or
// a local file from another address) fails at once, answered in the next Poll().
#include <deque>
#include <map>
#include <optional>

#include "engine/platform/HttpClient.h"

class FakeHttpClient : public HttpClient {
public:
    struct Sent {
        RequestId id = 0;
        HttpRequest request;
        bool open = true;  // not answered, failed or cancelled yet
    };

    RequestId Send(HttpRequest request, DoneCallback done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    size_t Pending() const override { return callbacks_.size(); }

    // Every request sent, in order.
    const std::vector<Sent>& Requests() const { return sent_; }
    // The oldest open request, if any.
    const Sent* Oldest() const;
    // Answers an open request; false when it is not open.
    bool Answer(RequestId id, long status, std::string body, std::string contentType = "");
    // Ends an open request without an answer (a refused or lost connection).
    bool Fail(RequestId id, std::string error = "could not connect");

private:
    Sent* Find(RequestId id);

    std::vector<Sent> sent_;
    std::map<RequestId, DoneCallback> callbacks_;
    std::deque<std::pair<RequestId, HttpResponse>> ready_;
    RequestId nextId_ = 1;
};
