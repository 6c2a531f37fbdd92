#pragma once
// The avatars a player may choose as profile picture, in their stored order. Each is a picture
// file the back end serves under AvatarPath, in a category (`ImageType`) that the profile popup
// has a tab for ("Poker", "God", "Special").
#include <string>
#include <vector>

#include "backend/BackendDatabase.h"

class AvatarCatalogue {
public:
    struct Avatar {
        std::string File;
        std::string ImageType;
    };

    static constexpr const char* AvatarPath = "/avatars/";

    explicit AvatarCatalogue(const BackendDatabase& database) : database_(database) {}

    // Active avatars only.
    std::vector<Avatar> Avatars() const;

private:
    const BackendDatabase& database_;
};
