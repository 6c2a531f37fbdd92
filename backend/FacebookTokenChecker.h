#pragma once
// Asks Facebook whom a sign-in token belongs to. The back end has none unless one is configured,
// and without one it refuses Facebook sign-in: a Facebook id on its own proves nothing.
#include <optional>
#include <string>
#include <string_view>

class FacebookTokenChecker {
public:
    struct Identity {
        std::string Id;
        std::string Name;
        std::string Email;
        std::string Picture;
    };

    virtual ~FacebookTokenChecker() = default;
    // None when Facebook does not confirm the token.
    virtual std::optional<Identity> Check(std::string_view token) const = 0;
};
