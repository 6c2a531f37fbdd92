#pragma once
// The lobby's number texts: a floating number in its shortest form (100, 2.5) and a label read
// back as a number.
#include <optional>
#include <string>

namespace NumberText {
std::string ShortestText(double value);
// The whole text as a finite number, or nothing.
std::optional<double> ParseDouble(const std::string& text);
}  // namespace NumberText
