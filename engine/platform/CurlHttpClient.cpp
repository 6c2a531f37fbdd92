#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/Log.h"

struct CurlHttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpRequest request;  // keeps the POST body alive for the whole transfer
    DoneCallback done;
    HttpResponse response;
    bool tooLarge = false;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<CurlHttpClient::Transfer*>(user);
    size_t bytes = size * count;
    if (transfer->response.body.size() + bytes > transfer->request.maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

bool AllowedScheme(std::string_view url) {
    return HasScheme(url, "http://") || HasScheme(url, "https://") || HasScheme(url, "file://");
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_, transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

HttpClient::RequestId CurlHttpClient::Send(HttpRequest request, DoneCallback done) {
    RequestId id = nextId_++;
    auto refuse = [&](std::string why) {
        Log::Warning("HTTP " + request.method + " refused: " + why);
        HttpResponse response;
        response.error = std::move(why);
        refused_.emplace_back(std::move(done), std::move(response));
        return id;
    };
    if (!AllowedScheme(request.url)) return refuse("only http, https and file addresses are fetched");
    if (request.method != "GET" && request.method != "POST") return refuse("unknown method " + request.method);

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return refuse("no transfer handle");
    CURL* easy = transfer->easy;
    const HttpRequest& r = transfer->request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(r.timeoutSeconds, 10.0) * 1000));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (r.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    for (const auto& [name, value] : r.headers) {
        std::string line = name + ": " + value;
        if (line.find_first_of("\r\n") != std::string::npos) return refuse("a header holds a line break");
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) return refuse("could not start");
    transfers_.emplace(id, std::move(transfer));
    return id;
}

void CurlHttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void CurlHttpClient::Poll() {
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [done, response] : refused) done(response);
    if (transfers_.empty()) return;

    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    std::vector<std::pair<RequestId, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (transfer) finished.emplace_back(transfer->id, message->data.result);
    }
    for (auto [id, result] : finished) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;
        Transfer& transfer = *it->second;
        HttpResponse response = std::move(transfer.response);
        if (result == CURLE_OK) {
            response.transferred = true;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
            char* type = nullptr;
            curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &type);
            if (type) response.contentType = type;
            // A local file has no status of its own: read as a plain success.
            if (response.status == 0 && HasScheme(transfer.request.url, "file://")) response.status = 200;
        } else {
            response.body.clear();
            response.error = transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED
                                 ? "the answer is larger than " + std::to_string(transfer.request.maxBodyBytes) +
                                       " bytes"
                                 : curl_easy_strerror(result);
        }
        Finish(id, std::move(response));
    }
}

void CurlHttpClient::Finish(RequestId id, HttpResponse response) {
    auto it = transfers_.find(id);
    DoneCallback done = std::move(it->second->done);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
    if (done) done(response);
}
