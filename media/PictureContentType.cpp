/*
 * Cuts the media type out of a header value, trims the blanks around it and compares the rest with
 * the two accepted names.
 */
#include "media/PictureContentType.h"

#include <algorithm>
#include <cctype>

namespace {
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values, which a plain char above 0x7f may
               // have.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

bool PictureContentType::IsPngOrJpeg(std::string_view contentType) {
    // Without a ';' find gives npos and the whole text is kept.
    std::string_view type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && (type.front() == ' ' || type.front() == '\t')) type.remove_prefix(1);
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t')) type.remove_suffix(1);
    return SameIgnoringCase(type, "image/png") || SameIgnoringCase(type, "image/jpeg");
}
