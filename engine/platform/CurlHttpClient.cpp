/*
 * Carries out web requests and local file reads on one curl multi handle. Send checks a request,
 * sets up its easy handle and keeps a Transfer under the request's id; a request that cannot start
 * goes to refused_ instead. Poll answers the refused ones, lets curl move the rest on, then
 * gathers the finished ids and passes each result to Finish. A request leaves its container before
 * its callback runs, so callbacks may call Send or Cancel.
 */
#include "engine/platform/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/Log.h"

// Curl holds raw pointers to this object and to its request body, so it stays at one heap address
// while the transfer runs. Its easy handle must be taken off the multi handle before it is
// destroyed.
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
    // Checked before appending, so the body never grows past the limit even when the server states
    // no length. The flag lets Poll tell this stop from other write errors.
    if (transfer->response.body.size() + bytes > transfer->request.maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// Why the address may not be fetched, or "" when it may.
std::string SchemeRefusal(const HttpRequest& request) {
    const bool file = HasScheme(request.url, "file://");
    if (request.localFile) return file ? "" : "a local file is read only from a file:// address";
    if (file) return "a file:// address is read only as a local file";
    return HasScheme(request.url, "http://") || HasScheme(request.url, "https://")
               ? ""
               : "only http and https addresses are fetched";
}

long Milliseconds(double seconds) {
    // Under a millisecond, or not a number, would mean no limit at all to curl.
    if (!(seconds >= 0.001)) return 1;
    // Capped at one day, which fits a 32-bit long and keeps infinity out of the cast; 2.5 seconds
    // gives 2500.
    return seconds >= 86400 ? 86'400'000L : static_cast<long>(seconds * 1000);
}

}  // namespace

CurlHttpClient::CurlHttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Curl wants the easy handles off the multi handle before they are cleaned up, and the multi
    // handle cleaned up last. Callbacks still waiting are dropped uncalled.
    for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_, transfer->easy);
    transfers_.clear();
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

HttpClient::RequestId CurlHttpClient::Refuse(RequestId id, const std::string& method, std::string why,
                                             DoneCallback done) {
    Log::Warning("HTTP ", method, " refused: ", why);
    HttpResponse response;
    response.error = std::move(why);
    // Queued rather than called, so the caller has the id from Send before its callback runs.
    refused_.emplace_back(std::move(done), std::move(response));
    return id;
}

HttpClient::RequestId CurlHttpClient::Send(HttpRequest request, DoneCallback done) {
    const RequestId id = nextId_++;
    if (std::string why = SchemeRefusal(request); !why.empty()) return Refuse(id, request.method, why, std::move(done));
    if (request.method != "GET" && request.method != "POST") {
        return Refuse(id, request.method, "unknown method " + request.method, std::move(done));
    }
    for (const auto& [name, value] : request.headers) {
        // A line break would let one value start a further header line. The view's length is given
        // because the NUL would otherwise end the literal.
        if ((name + value).find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            return Refuse(id, request.method, "a header holds a line break or a NUL", std::move(done));
        }
    }
    // Curl takes the address as a C string and would fetch only the part before the NUL.
    if (request.url.find('\0') != std::string::npos)
        return Refuse(id, request.method, "the address holds a NUL", std::move(done));

    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->easy = curl_easy_init();
    if (!transfer->easy) return Refuse(id, request.method, "no transfer handle", std::move(done));
    transfer->request = std::move(request);
    CURL* easy = transfer->easy;
    // `request` has been moved from; everything below must read `r`, whose body stays in place as
    // long as the transfer.
    const HttpRequest& r = transfer->request;
    const char* protocols = r.localFile ? "file" : "http,https";
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols);
    // A redirect can therefore never lead from a web address to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, r.localFile ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(r.timeoutSeconds));
    // Connecting gets at most 10 seconds of the total: with a 30 second limit, an unreachable host
    // fails after 10.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(std::min(r.timeoutSeconds, 10.0)));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (r.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying the body. The size is set separately, so the
        // body may hold NUL bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    }
    for (const auto& [name, value] : r.headers) {
        const std::string line = name + ": " + value;
        // On failure the append returns null and leaves the old list as it was, so the result is
        // checked before it replaces the pointer that the destructor frees.
        curl_slist* appended = curl_slist_append(transfer->headers, line.c_str());
        if (!appended) return Refuse(id, r.method, "out of memory for a header", std::move(done));
        transfer->headers = appended;
    }
    if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        return Refuse(id, r.method, "could not start", std::move(done));
    }
    // Moved only once the transfer has started, because the refusals above still need the
    // callback.
    transfer->done = std::move(done);
    transfers_.emplace(id, std::move(transfer));
    return id;
}

// An id that is unknown or already finished is ignored. A running transfer is dropped without its
// callback being called.
void CurlHttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
}

void CurlHttpClient::Poll() {
    // Taken out first: a callback may call Send and be refused again, and that answer then waits
    // for the next Poll instead of changing the list being walked.
    auto refused = std::move(refused_);
    refused_.clear();
    for (auto& [done, response] : refused) done(response);
    if (transfers_.empty()) return;

    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    // Results are copied out before any callback runs, since a message from curl does not outlive
    // the removal of its handle. Ids are kept instead of pointers, so a transfer cancelled by an
    // earlier callback is simply not found below.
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
        // CURLE_OK means the exchange was completed, not that the server agreed: a 404 also comes
        // this way, with its status and body.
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
            response.error =
                transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED
                    ? "the answer is larger than " + std::to_string(transfer.request.maxBodyBytes) + " bytes"
                    : curl_easy_strerror(result);
        }
        Finish(id, std::move(response));
    }
}

// The id must still be in transfers_. The callback is moved out and the transfer erased before the
// call, so the callback finds this request gone and may start another.
void CurlHttpClient::Finish(RequestId id, HttpResponse response) {
    auto it = transfers_.find(id);
    DoneCallback done = std::move(it->second->done);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), it->second->easy);
    transfers_.erase(it);
    if (done) done(response);
}
