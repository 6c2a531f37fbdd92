/*
 * Converts with the standard charconv functions, so the decimal separator is a point whatever the
 * locale.
 */
#include "lobby/NumberText.h"

#include <charconv>
#include <cmath>

namespace NumberText {
std::string ShortestText(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::optional<double> ParseDouble(const std::string& text) {
    double value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    // "2.5x" fails because reading stops before the end, and "inf" parses but is not finite.
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace NumberText
