/*
 * Turns amounts and scores into display text, with small helpers for the click sound, store page
 * and on/off buttons. Text input is parsed into a Decimal and passed to the Decimal overload of
 * the same function, so both forms format alike. Scores given as doubles are first rounded here to
 * a 64-bit integer.
 */
#include "ui/Utilities.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "settings/AppConfig.h"
#include "engine/Log.h"
#include "ui/GameSoundManger.h"

namespace {
constexpr std::string_view RupeeSign = "\xE2\x82\xB9";

std::string Shortened(const Decimal& amount, int64_t divisor, std::string_view suffix) {
    // Rounding follows the division, so the two decimals belong to the short value: 1234567 over a
    // million gives 1.23.
    std::string text = (amount / divisor).Round(2).ToString();
    text.append(suffix);
    return text;
}

// Bounded so that a runaway text cannot flood the log.
std::string_view Excerpt(std::string_view text) { return text.substr(0, 64); }
}  // namespace

std::string Utilities::GetCoinsInWord(const Decimal& amount) {
    std::string text = amount.ToString();
    // With no decimal point, find returns npos and min falls back to the full length. A minus sign
    // counts too, so -500 has length 4 and takes the K branch.
    const size_t integerLength = std::min(text.find('.'), text.size());
    // Tested from the largest down, since a long number passes the later tests as well. Six
    // characters already select M: 250000 becomes 0.25 M, while 99500 becomes 99.5 K.
    if (integerLength >= 10) return Shortened(amount, 1'000'000'000, " B");
    if (integerLength >= 6) return Shortened(amount, 1'000'000, " M");
    if (integerLength >= 4) return Shortened(amount, 1'000, " K");
    return text;
}

std::string Utilities::FormatAmount(const Decimal& val) {
    std::string text(RupeeSign);
    text += val.Round(2).ToString();
    return text;
}

std::string Utilities::FormatAmount(std::string_view val) {
    if (auto amount = Decimal::ParseLoose(val)) return FormatAmount(*amount);
    Log::Warning("Utilities.FormatAmount: not a number: \"", Excerpt(val), "\"");
    return FormatAmount(Decimal{});
}

std::string Utilities::FormatScore(int32_t score) { return Decimal(score).ToGroupedString(); }

std::string Utilities::FormatScore(int64_t score) { return Decimal(score).ToGroupedString(); }

std::string Utilities::FormatScore(double score) {
    double whole = std::trunc(score);
    const double fraction = score - whole;
    // The fraction carries the score's sign, hence fabs and copysign. A tie moves only from an odd
    // whole: 2.5 stays 2, 3.5 becomes 4, -3.5 becomes -4.
    if (std::fabs(fraction) > 0.5 || (std::fabs(fraction) == 0.5 && std::fmod(whole, 2.0) != 0)) {
        whole += std::copysign(1.0, score);
    }
    // Doubles at or beyond 2^63 have no 64-bit integer; NaN fails both tests.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) {
        // Infinity ends here too: its fraction is NaN, so no rounding applies and whole stays
        // infinite.
        Log::Warning("Utilities.FormatScore: ", score, " has no 64-bit integer value");
        return "0";
    }
    // The range test must come first, because casting an out-of-range double to an integer is
    // undefined behaviour.
    return FormatScore(static_cast<int64_t>(whole));
}

std::string Utilities::FormatScore(const Decimal& score) { return score.Round(0).ToGroupedString(); }

std::string Utilities::FormatScore(std::string_view score) {
    if (auto value = Decimal::ParseLoose(score)) return FormatScore(*value);
    Log::Warning("Utilities.FormatScore: not a number: \"", Excerpt(score), "\"");
    return "0";
}

void Utilities::PlayButtonClick() {
    // With no sound manager instance the click is silently skipped.
    if (GameSoundManger* sound = GameSoundManger::Instance()) sound->PlayButtonClick();
}

void Utilities::RateAndLikeApp() { Engine::Current().GetDevice().OpenAddress(AppConfig::Current().storePageAddress); }

void Utilities::SetOnOffButton(GameObject* _Button, bool _value) {
    if (!_Button) return;
    if (GameObject* on = _Button->Child(0)) on->SetActive(_value);
    if (GameObject* off = _Button->Child(1)) off->SetActive(!_value);
}
