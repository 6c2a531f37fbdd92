#pragma once
// Amount and score texts shown by the screens, and two button helpers. Static and stateless:
// any screen may call them.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Decimal.h"

class GameObject;

class Utilities {
public:
    // Western short form (" K", " M", " B") for the lobby's chip counts, chosen by the number of
    // characters before the decimal point; three or fewer come back as the plain text.
    static std::string GetCoinsInWord(const Decimal& amount);

    // "₹" and the amount rounded to two decimals (ties to even), with no grouping or short form.
    static std::string FormatAmount(const Decimal& val);
    // The text read as a number ("1,250.50") first; a text that is no number is logged and shows "₹0".
    static std::string FormatAmount(std::string_view val);

    // Whole number with comma thousands separators; fractions go to the nearest integer, ties to
    // even. A text or double that is no finite number in range is logged and shows "0".
    static std::string FormatScore(int32_t score);
    static std::string FormatScore(int64_t score);
    static std::string FormatScore(double score);
    static std::string FormatScore(const Decimal& score);
    static std::string FormatScore(std::string_view score);

    // The click sound every button press plays first.
    static void PlayButtonClick();
    // Opens the application's store page (a setting) in the system browser.
    static void RateAndLikeApp();
    // Shows the on-face (first child) and hides the off-face (second child) when `_value` is
    // true, the reverse when false.
    static void SetOnOffButton(GameObject* _Button, bool _value);
};
