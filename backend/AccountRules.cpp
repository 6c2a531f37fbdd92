/*
 * Judges account texts without keeping any state: size and plain-text checks come first, then the
 * rules of the particular field. Only NormalisedEmail hands back a changed text; the other checks
 * leave it to the caller to store the trimmed or original form. The search for call names is
 * shared by the fields that travel in answers.
 */
#include "backend/AccountRules.h"

#include <algorithm>

#include "backend/PlainText.h"
#include "net/WebRpcConstants.h"

namespace {
// Changes only A to Z. The bytes of longer UTF-8 characters lie outside that range, so they pass
// through intact, and the locale plays no part.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool IsPlain(std::string_view text, size_t maxBytes) { return text.size() <= maxBytes && PlainText::IsValid(text); }
}  // namespace

std::optional<AccountError> AccountRules::CheckName(std::string_view name) {
    const std::string_view trimmed = PlainText::Trimmed(name);
    // Blanks at the ends do not count towards the limits. Both limits are needed: 20 characters of
    // four bytes each just reach the 80 bytes.
    if (trimmed.empty() || !IsPlain(trimmed, MaxNameBytes) || PlainText::Characters(trimmed) > MaxNameCharacters)
        return AccountError::InvalidName;
    if (ContainsMethodName(trimmed)) return AccountError::ReservedName;
    return std::nullopt;
}

bool AccountRules::ContainsMethodName(std::string_view text) {
    const std::string lower = LowerAscii(text);
    for (const char* method : WebRpcConstants::AllMethodNames) {
        // Matches anywhere, even inside a longer word, because the client searches answers in the
        // same way.
        if (lower.find(LowerAscii(method)) != std::string::npos) return true;
    }
    return false;
}

std::optional<std::string> AccountRules::NormalisedEmail(std::string_view email) {
    if (email.empty() || !IsPlain(email, MaxEmailBytes) || email.find(' ') != std::string_view::npos)
        return std::nullopt;
    const size_t at = email.find('@');
    // Exactly one @ is allowed, with something in front of it.
    if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return std::nullopt;
    const std::string_view domain = email.substr(at + 1);
    const size_t dot = domain.find('.');
    if (dot == 0 || dot == std::string_view::npos || domain.back() == '.' || domain.find("..") != std::string_view::npos)
        return std::nullopt;
    if (ContainsMethodName(email)) return std::nullopt;
    return LowerAscii(email);
}

bool AccountRules::IsPassword(std::string_view password) {
    return password.size() >= MinPasswordBytes && password.size() <= MaxPasswordBytes;
}

bool AccountRules::IsDeviceId(std::string_view deviceId) {
    return !PlainText::Trimmed(deviceId).empty() && IsPlain(deviceId, MaxDeviceIdBytes);
}

bool AccountRules::IsDeviceDetail(std::string_view text, size_t maxBytes) {
    return IsPlain(text, maxBytes) && !ContainsMethodName(text);
}

bool AccountRules::IsPicture(std::string_view address) {
    if (address.empty()) return true;
    if (!IsPlain(address, MaxPictureBytes) || address.find(' ') != std::string_view::npos) return false;
    const std::string lower = LowerAscii(address.substr(0, 8));
    return (lower.starts_with("http://") && address.size() > 7) || (lower.starts_with("https://") && address.size() > 8);
}

bool AccountRules::IsFacebookId(std::string_view id) {
    return !id.empty() && id.size() <= MaxFacebookIdBytes && PlainText::IsValid(id) &&
           id.find(' ') == std::string_view::npos;
}

bool AccountRules::IsMessage(std::string_view message) {
    return PlainText::IsValid(message) && PlainText::Characters(message) <= MaxMessageCharacters &&
           !ContainsMethodName(message);
}
