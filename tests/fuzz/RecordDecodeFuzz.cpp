// Back-end answers, table-event contents and the flat answer reader on arbitrary bytes: every
// decoder must fail cleanly, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/Log.h"
#include "session/JsonUtils.h"
#include "table/TableEvent.h"

namespace {
// The results are dropped on purpose: a refused text is as good as a read one, and only a crash or
// a leak counts. Going through this helper gives a type both values of ReadAnswer's flag with one
// line.
template <class R>
void BothFramings(std::string_view text) {
    (void)JsonUtils::ReadAnswer<R>(text, false);
    (void)JsonUtils::ReadAnswer<R>(text, true);
}

// The same bytes go to each type in turn, so one input tries them all. An answer type is covered
// here only once it has its own line.
void BackEndAnswers(std::string_view text) {
    BothFramings<std::vector<JsonUtils::PlayNowTableModel>>(text);
    BothFramings<JsonUtils::UserPojo>(text);
    BothFramings<JsonUtils::BonusData>(text);
    BothFramings<JsonUtils::CommonUserData>(text);
    BothFramings<JsonUtils::NickNameModel>(text);
    BothFramings<JsonUtils::UserPasswordForgetResponse>(text);
    BothFramings<JsonUtils::CommonUserDataPojo>(text);
    BothFramings<JsonUtils::PlanPurchagePojo>(text);
    BothFramings<JsonUtils::GetScorePojo>(text);
    BothFramings<JsonUtils::AvtarPojo>(text);
    BothFramings<std::vector<JsonUtils::HoldemNoLimitTableModel>>(text);
    BothFramings<std::vector<JsonUtils::Tournaments>>(text);
    BothFramings<JsonUtils::GetBuyChipsResponse>(text);
    BothFramings<JsonUtils::TableRules>(text);
    BothFramings<JsonUtils::IAPDataPojo>(text);
    BothFramings<JsonUtils::ChattingMessagemain>(text);
    BothFramings<JsonUtils::TablePotInfo>(text);
    BothFramings<JsonUtils::QuestionList>(text);
    BothFramings<JsonUtils::IAPPojo>(text);
    (void)JsonUtils::JsonHelper<JsonUtils::ChattingMessage>::FromJson(text);
    (void)JsonUtils::dictionaryFromJson(text);
}

// The content as the service hands it over: the text itself, and whatever value the text parses to.
void TableEvents(std::string_view text) {
    const JsonValue asText = JsonValue::FromString(std::string(text));
    const auto parsed = Json::Parse(text);
    // Runs one past LastCode so that a code beyond the last is tried too. That code must still fit
    // in a byte, or the cast would wrap it to 0.
    for (int code = 0; code <= TableEvent::LastCode + 1; ++code) {
        (void)TableEvent::Decode(static_cast<uint8_t>(code), asText);
        // Text that is not JSON has only its text form to try. The input 12 is decoded twice for
        // each code, once as the string "12" and once as the number 12.
        if (parsed) (void)TableEvent::Decode(static_cast<uint8_t>(code), *parsed);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        Log::SetMinimumLevel(LogLevel::Error);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    BackEndAnswers(text);
    TableEvents(text);
    return 0;
}
