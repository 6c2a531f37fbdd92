/*
 * Turns the tables' chip movements into blocking form posts to a web back end through libcurl.
 * BuyIn and CashOut differ only in path and log wording and share Move, which builds the form,
 * sends it with Post and reduces the answer to yes or no. HouseAccount uses Post directly because
 * it needs the body of the answer, and TableSettings puts that account into the settings. Each
 * request uses a fresh curl handle, so no connection state is carried between calls.
 */
#include "app/HttpTableBank.h"

#include <curl/curl.h>

#include <random>

#include "app/LedgerTableBank.h"
#include "engine/Log.h"
#include "net/ServiceFrameCodec.h"

namespace {
constexpr size_t kMaxAnswerBytes = 4096;

size_t Append(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<std::string*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than curl delivered makes it abort the transfer with a write error, so
    // an oversized answer counts as a failed request. With 4000 bytes collected, a chunk of 96
    // still fits and one of 97 ends the transfer.
    if (body.size() + bytes > kMaxAnswerBytes) return 0;
    body.append(data, bytes);
    return bytes;
}

// Percent-encodes a form value so that its own "&" or "=" cannot split the form: "A&B" becomes
// "A%26B". The text is copied because curl owns the escaped buffer, which has to go back through
// curl_free.
std::string Escaped(CURL* easy, const std::string& value) {
    char* escaped = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
    std::string text = escaped ? escaped : "";
    curl_free(escaped);
    return text;
}

const char* ChipsName(holdem::ChipKind kind) { return kind == holdem::ChipKind::Cash ? "Cash" : "Fun"; }
}  // namespace

HttpTableBank::HttpTableBank(std::string backendAddress, std::string serviceKey, std::chrono::milliseconds timeout)
    : base_(std::move(backendAddress)), serviceKey_(std::move(serviceKey)), timeout_(timeout) {
    while (!base_.empty() && base_.back() == '/') base_.pop_back();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

std::optional<HttpTableBank::Answer> HttpTableBank::Post(const std::string& path, const std::string& form) {
    CURL* easy = curl_easy_init();
    if (!easy) return std::nullopt;
    const std::string url = base_ + path;
    // curl does not copy this list, so it must stay alive until the transfer is over; it is freed
    // after the handle.
    curl_slist* headers = curl_slist_append(nullptr, ("X-Service-Key: " + serviceKey_).c_str());
    Answer answer;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // The size must be set before COPYPOSTFIELDS, which copies as many bytes as it says.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form.c_str());
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.Body);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "poker-service");
    const CURLcode result = curl_easy_perform(easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.Status);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
    if (result != CURLE_OK) {
        Log::Warning("tables: the back end's ", path, " failed: ", curl_easy_strerror(result));
        return std::nullopt;
    }
    return answer;
}

bool HttpTableBank::Move(const char* path, const char* what, const std::string& accountId, holdem::ChipKind kind,
                         const Decimal& amount, const std::string& table) {
    // This handle serves only the escaping; Post opens its own.
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    const std::string form = "AccountId=" + Escaped(easy, accountId) + "&Chips=" + ChipsName(kind) +
                             "&Amount=" + Escaped(easy, amount.ToString()) + "&Table=" + Escaped(easy, table);
    curl_easy_cleanup(easy);
    const std::optional<Answer> answer = Post(path, form);
    // Only status 200 counts as moved. Any other status and a missing answer both come out as
    // false and differ only in the log line.
    if (answer && answer->Status == 200) return true;
    Log::Warning("tables: ", what, " of ", amount, " for account ", ServiceFrameCodec::Printable(accountId), " at ",
                 ServiceFrameCodec::Printable(table), " refused",
                 answer ? " (" + std::to_string(answer->Status) + "): " + ServiceFrameCodec::Printable(answer->Body)
                        : std::string(": the back end did not answer"));
    return false;
}

bool HttpTableBank::BuyIn(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                          const std::string& table) {
    return Move("/internal/TableBuyIn", "a buy-in", accountId, kind, amount, table);
}

bool HttpTableBank::CashOut(const std::string& accountId, holdem::ChipKind kind, const Decimal& amount,
                            const std::string& table) {
    return Move("/internal/TableCashOut", "a cash-out", accountId, kind, amount, table);
}

std::optional<std::string> HttpTableBank::HouseAccount(const Decimal& floor) {
    const std::optional<Answer> answer = Post("/internal/HouseAccount", "Floor=" + floor.ToString());
    // The account must be plain digits: "42" is accepted, while an empty body, "-1" or "42"
    // followed by a line break is not.
    if (!answer || answer->Status != 200 || answer->Body.empty() ||
        answer->Body.find_first_not_of("0123456789") != std::string::npos) {
        Log::Error("tables: the back end gave no computer players' account");
        return std::nullopt;
    }
    return answer->Body;
}

holdem::TexasHoldemSettings HttpTableBank::TableSettings(std::optional<uint64_t> seed) {
    holdem::TexasHoldemSettings settings;
    settings.Seed = seed ? *seed : (uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
    // Without a house account the tables still get their settings, with BotAccount empty.
    settings.BotAccount = HouseAccount(Decimal(LedgerTableBank::HouseChips)).value_or(std::string());
    return settings;
}
