#pragma once
// A player's account as stored, without its secrets (password hash, session key).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Account {
    enum class Kind { Guest, Email, Facebook };

    int64_t Id = 0;         // the client's "UserId"
    std::string PlayerId;  // the id shown to the player
    Kind Type = Kind::Guest;
    std::string Name;      // as given at sign-up
    std::string Nickname;  // the name shown at the tables; the sign-up name until changed
    std::string Email;     // lower case; empty for a guest
    bool EmailVerified = false;
    std::string FacebookId;
    std::string DeviceId;  // a guest's identity; the latest device for the others
    std::string DeviceType;
    std::string DeviceToken;
    std::string Picture;  // picture address, empty for none
    int32_t Level = 1;
    bool Blocked = false;
    std::string BlockMessage;
    int64_t CreatedAt = 0;

    static const char* KindName(Kind kind) {
        switch (kind) {
            case Kind::Guest: return "guest";
            case Kind::Email: return "email";
            case Kind::Facebook: return "facebook";
        }
        return "";
    }
    static std::optional<Kind> KindFromName(std::string_view name) {
        for (Kind kind : {Kind::Guest, Kind::Email, Kind::Facebook}) {
            if (name == KindName(kind)) return kind;
        }
        return std::nullopt;
    }
};
