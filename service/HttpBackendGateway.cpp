/*
 * Posts each remote call as a form to the back end through one libcurl multi handle, without
 * blocking the host. Call starts a transfer and Poll drives it; libcurl hands body and header
 * bytes to the callbacks here, which collect them in the call's Transfer under size limits. Finish
 * turns a completed transfer into an Answer, and the end of Poll hands the answers out. Refused
 * calls join the same queue, so callbacks run only from Poll. Nothing here locks, so Call and Poll
 * must not overlap.
 */
#include "service/HttpBackendGateway.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "net/WebRpcCaller.h"

namespace {
// State of one call, reached by the libcurl callbacks through a raw pointer. It is held by
// unique_ptr so that its address stays fixed when the map rehashes. libcurl does not copy the
// header list, so the easy handle is cleaned up before this is destroyed.
struct Transfer {
    ~Transfer() { curl_slist_free_all(headers); }
    curl_slist* headers = nullptr;
    std::string method;
    BackendGateway::Done done;
    std::string body;
    size_t maxBytes = 0;
    bool overflowed = false;
    size_t headerBytes = 0;
    size_t maxHeaderBytes = 0;
    bool headersOverflowed = false;
    // The back end's WebRpcCaller::HEADER of the final response: an account id, else empty.
    std::string signedInAs;
};

// A finished or refused call waiting for Poll to deliver it.
struct Answer {
    BackendGateway::Done done;
    int returnCode = 0;
    std::string text;
    std::string signedInAs;
};

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never passes the limit: with a limit of 100 and 90
    // bytes held, a chunk of 10 fits and one of 20 aborts. This also covers answers that state no
    // length.
    if (transfer.body.size() + bytes > transfer.maxBytes) {
        transfer.overflowed = true;
        return 0;  // aborts the transfer
    }
    transfer.body.append(data, bytes);
    return bytes;
}

// Compares without regard to case, as HTTP header names require. The colon must follow the name
// directly, so a longer name with the same start does not match; the size test keeps that index in
// range.
bool StartsWithName(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    }
    return true;
}

// The header's value when it is an account id (1 to 19 digits), else empty.
std::string AccountIdOf(std::string_view value) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                              value.back() == '\t'))
        value.remove_suffix(1);
    // A leading zero is refused: "42" passes, "0" and "042" give empty.
    if (value.empty() || value.size() > 19 || value.front() == '0') return {};
    for (const char c : value) {
        if (c < '0' || c > '9') return {};
    }
    return std::string(value);
}

// libcurl calls this once for each header line. The byte count is not reset between responses, so
// interim and final headers share one limit.
size_t CountHeader(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    transfer.headerBytes += bytes;
    if (transfer.headerBytes > transfer.maxHeaderBytes) {
        transfer.headersOverflowed = true;
        return 0;  // aborts the transfer
    }
    const std::string_view line(data, bytes);
    // A status line starts a response's headers: only the final response's count.
    if (line.rfind("HTTP/", 0) == 0) transfer.signedInAs.clear();
    // If the header is repeated the last one counts, and a malformed last one leaves the id empty.
    if (StartsWithName(line, WebRpcCaller::HEADER))
        transfer.signedInAs = AccountIdOf(line.substr(std::string_view(WebRpcCaller::HEADER).size() + 1));
    return bytes;
}

// Call appends "/api/" itself, so "host//" must become "host" to avoid doubled slashes.
std::string TrimTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

bool HasHttpScheme(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}
}  // namespace

class HttpBackendGateway::Impl {
public:
    // NewMulti reads options_, so the options must be set before the handle is made.
    Impl(std::string backendAddress, Options options)
        : base_(TrimTrailingSlashes(std::move(backendAddress))), options_(options) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = NewMulti();
        if (!options_.serviceKey.empty() && !IsValidServiceKey(options_.serviceKey)) {
            Log::Warning("HttpBackendGateway: the service key is not 16 to 256 printable characters; none is sent");
            options_.serviceKey.clear();
        }
        if (!HasHttpScheme(base_)) {
            Log::Warning("HttpBackendGateway: back-end address \"", base_,
                         "\" is not http:// or https://; every call will fail");
        }
    }

    // Easy handles are detached and freed before the multi handle, the order libcurl asks for.
    // Callbacks of calls still out are dropped without being run.
    ~Impl() {
        for (auto& [easy, transfer] : transfers_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi_);
    }

    // Each early exit goes through Fail, which only queues, so the caller never gets its callback
    // inside this call.
    void Call(const std::string& method, const std::map<std::string, std::string>& parameters,
              Done done) {
        if (!IsValidMethod(method)) {
            Log::Warning("HttpBackendGateway: refusing method name \"", method, "\"");
            Fail(std::move(done), "invalid method name");
            return;
        }
        if (!HasHttpScheme(base_)) {
            Fail(std::move(done), "no usable back-end address");
            return;
        }
        CURL* easy = curl_easy_init();
        if (!easy) {
            Fail(std::move(done), "cannot start an HTTP request");
            return;
        }
        auto transfer = std::make_unique<Transfer>();
        transfer->method = method;
        transfer->done = std::move(done);
        transfer->maxBytes = options_.maxAnswerBytes;
        transfer->maxHeaderBytes = options_.maxHeaderBytes;
        const std::string form = Form(easy, parameters);
        const std::string url = base_ + "/api/" + method;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which uses it to know how much to copy. The
        // copying option is needed because form dies when this method returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, CountHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        // A stated length over the limit is refused before any of the body comes.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxAnswerBytes));
        curl_easy_setopt(easy, CURLOPT_MAXAGE_CONN, IdleSeconds());
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "poker-service");
        if (!options_.serviceKey.empty()) {
            // The Transfer owns the list because libcurl reads it for as long as the request runs.
            transfer->headers = curl_slist_append(nullptr, ("X-Service-Key: " + options_.serviceKey).c_str());
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        }
        // On failure the handle is not in transfers_ yet, so it is freed here and the callback is
        // taken back out of the Transfer.
        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            curl_easy_cleanup(easy);
            Fail(std::move(transfer->done), "cannot start an HTTP request");
            return;
        }
        transfers_.emplace(easy, std::move(transfer));
        mayHoldConnections_ = true;
    }

    void Poll(int64_t nowMicros) {
        if (!transfers_.empty()) {
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            // Handle and result go to Finish as plain values, because the message is no longer
            // valid once Finish removes the handle.
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg == CURLMSG_DONE) Finish(message->easy_handle, message->data.result);
            }
            // Also set on the Poll that finishes the last transfer, so the idle time counts from
            // there. With idleClose at 2 s and the last transfer seen at 10 s, the first Poll at
            // 12 s or later closes the connections.
            lastBusy_ = nowMicros;
        } else if (mayHoldConnections_ &&
                   nowMicros - lastBusy_ >= std::chrono::microseconds(options_.idleClose).count()) {
            // libcurl keeps finished calls' connections with the multi handle and has no call that
            // closes them; a new handle starts with none.
            curl_multi_cleanup(multi_);
            multi_ = NewMulti();
            mayHoldConnections_ = false;
        }
        // Answers go out after the bookkeeping, so a callback may start the next call.
        std::vector<Answer> due;
        // Swapped out because a callback may call Call, whose refusal appends to answers_; that
        // new answer waits for the next Poll.
        due.swap(answers_);
        for (auto& answer : due) answer.done(answer.returnCode, std::move(answer.text), std::move(answer.signedInAs));
    }

    // Refused calls and answers awaiting delivery are not counted.
    size_t InFlight() const { return transfers_.size(); }

private:
    CURLM* NewMulti() const {
        CURLM* multi = curl_multi_init();
        // One number caps the connections per host, in total and kept for reuse. Transfers beyond
        // it wait inside libcurl, with their timeout running.
        const auto connections = static_cast<long>(options_.maxConnections);
        curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, connections);
        curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, connections);
        curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, connections);
        return multi;
    }

    long IdleSeconds() const {
        // libcurl takes whole seconds here, so 1500 ms becomes 2. The minimum is 1 because 0 would
        // switch the age limit off.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(options_.idleClose).count();
        return std::max<long>(1, static_cast<long>(seconds));
    }

    // Escapes keys and values so that their own '&' and '=' cannot split the form: a = "x y" and b
    // = "1&2" give "a=x%20y&b=1%262". The order is the map's key order.
    static std::string Form(CURL* easy, const std::map<std::string, std::string>& parameters) {
        std::string form;
        for (const auto& [key, value] : parameters) {
            char* escapedKey = curl_easy_escape(easy, key.data(), static_cast<int>(key.size()));
            char* escapedValue = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
            if (!form.empty()) form += '&';
            form += escapedKey ? escapedKey : "";
            form += '=';
            form += escapedValue ? escapedValue : "";
            curl_free(escapedKey);
            curl_free(escapedValue);
        }
        return form;
    }

    // Takes the call out of transfers_ and retires its handle. The status must be read before the
    // cleanup, which frees it along with the handle.
    void Finish(CURL* easy, CURLcode result) {
        const auto found = transfers_.find(easy);
        curl_multi_remove_handle(multi_, easy);
        if (found == transfers_.end()) {
            curl_easy_cleanup(easy);
            return;
        }
        auto transfer = std::move(found->second);
        transfers_.erase(found);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        // This means only that an HTTP answer arrived: a 404 comes through here too, with 404 as
        // return code and its body as text, while 204 becomes Success.
        if (result == CURLE_OK) {
            // 0 is success on the wire, as with the embedded back end; other statuses pass through.
            const int returnCode = status >= 200 && status < 300 ? Success : static_cast<int>(status);
            // Only an answer says who the caller is; a refusal signs no one in.
            std::string signedInAs = returnCode == Success ? std::move(transfer->signedInAs) : std::string();
            answers_.push_back(
                {std::move(transfer->done), returnCode, std::move(transfer->body), std::move(signedInAs)});
            return;
        }
        std::string cause = curl_easy_strerror(result);
        // A callback that aborts shows up as a general write error, so the flags are what tell the
        // real cause.
        if (transfer->overflowed || result == CURLE_FILESIZE_EXCEEDED) {
            cause = "answer over " + std::to_string(options_.maxAnswerBytes) + " bytes";
        } else if (transfer->headersOverflowed) {
            cause = "answer headers over " + std::to_string(options_.maxHeaderBytes) + " bytes";
        }
        Log::Warning("HttpBackendGateway: ", transfer->method, " failed: ", cause);
        Fail(std::move(transfer->done), "back end unreachable: " + cause);
    }

    // Reports calls that got no HTTP answer, with the reason as answer text and no account.
    void Fail(Done done, std::string message) {
        answers_.push_back({std::move(done), TransportFailure, std::move(message), std::string()});
    }

    std::string base_;
    Options options_;
    CURLM* multi_ = nullptr;
    // Calls have been made since the connections were last closed; and when one was last out.
    bool mayHoldConnections_ = false;
    int64_t lastBusy_ = 0;
    // Keyed by easy handle, since that is what libcurl reports on completion.
    std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::vector<Answer> answers_;
};

HttpBackendGateway::HttpBackendGateway(std::string backendAddress, Options options)
    : impl_(std::make_unique<Impl>(std::move(backendAddress), options)) {}

HttpBackendGateway::HttpBackendGateway(std::string backendAddress)
    : HttpBackendGateway(std::move(backendAddress), Options()) {}

HttpBackendGateway::~HttpBackendGateway() = default;

void HttpBackendGateway::Call(const std::string& method, const std::map<std::string, std::string>& parameters,
                              Done done) {
    impl_->Call(method, parameters, std::move(done));
}

// Call puts the name into the URL path unescaped, so characters such as '/', '?' and '%' must be
// refused here. The length is 1 to 64.
bool HttpBackendGateway::IsValidMethod(const std::string& method) {
    if (method.empty() || method.size() > 64) return false;
    for (char c : method) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

// Accepts '!' to '~', so spaces and control characters are out; a line break would end the header
// line the key is sent in.
bool HttpBackendGateway::IsValidServiceKey(const std::string& key) {
    if (key.size() < 16 || key.size() > 256) return false;
    for (char c : key) {
        if (c <= ' ' || c > '~') return false;
    }
    return true;
}

void HttpBackendGateway::Poll(int64_t nowMicros) { impl_->Poll(nowMicros); }

size_t HttpBackendGateway::InFlight() const { return impl_->InFlight(); }
