#include "lobby/LobbyPicture.h"

#include "art/AssetPaths.h"
#include "engine/ui/Image.h"

void LobbyPicture::Show(Image* image, const std::string& /*address*/) {
    if (image) image->sprite = AssetPaths::DefaultProfilePicture;
}
