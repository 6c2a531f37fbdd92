#pragma once
// HTTP over libcurl's multi interface, driven from the main loop: Poll() moves every transfer
// on without waiting and delivers the finished ones. No thread of ours (curl's resolver may run
// its own).
#include <map>
#include <memory>

#include "engine/platform/HttpClient.h"

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId Send(HttpRequest request, DoneCallback done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    size_t Pending() const override { return transfers_.size() + refused_.size(); }

    struct Transfer;  // one request in flight

private:
    RequestId Refuse(RequestId id, const std::string& method, std::string why, DoneCallback done);
    void Finish(RequestId id, HttpResponse response);

    void* multi_ = nullptr;  // CURLM*
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    // Requests refused before they started, answered in the next Poll like every other.
    std::vector<std::pair<DoneCallback, HttpResponse>> refused_;
    RequestId nextId_ = 1;
};
