#pragma once
// What the back end accepts as account texts. Every text is well-formed UTF-8 without control
// characters and has a limit. A text that answers carry (a name or nickname, an e-mail address, a
// device type or token, a block message) must not contain the name of any back-end call (in any
// letter case): the client finds the call an answer belongs to by looking for call names anywhere
// in the answer, so such a text would misroute that player's answers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "backend/AccountError.h"

class AccountRules {
public:
    static constexpr size_t MaxNameCharacters = 20;
    static constexpr size_t MaxNameBytes = 80;
    static constexpr size_t MaxEmailBytes = 254;
    static constexpr size_t MinPasswordBytes = 6;
    static constexpr size_t MaxPasswordBytes = 128;
    static constexpr size_t MaxDeviceIdBytes = 128;
    static constexpr size_t MaxDeviceTypeBytes = 32;
    static constexpr size_t MaxDeviceTokenBytes = 512;
    static constexpr size_t MaxPictureBytes = 512;
    static constexpr size_t MaxFacebookIdBytes = 64;
    static constexpr size_t MaxMessageCharacters = 200;

    // The name as it will be stored (blanks at either end dropped), or why it is refused.
    static std::optional<AccountError> CheckName(std::string_view name);
    static bool ContainsMethodName(std::string_view text);
    // The address in lower case, or none when it is not a plausible e-mail address (or holds a
    // call's name).
    static std::optional<std::string> NormalisedEmail(std::string_view email);
    static bool IsPassword(std::string_view password);
    static bool IsDeviceId(std::string_view deviceId);
    static bool IsDeviceDetail(std::string_view text, size_t maxBytes);
    // Empty (no picture) or an http or https address.
    static bool IsPicture(std::string_view address);
    static bool IsFacebookId(std::string_view id);
    // A block message: it travels in the player's answers too, so no call's name either.
    static bool IsMessage(std::string_view message);
};
