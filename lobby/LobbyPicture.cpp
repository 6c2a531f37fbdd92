#include "lobby/LobbyPicture.h"

#include "art/AssetPaths.h"
#include "engine/ui/Image.h"
#include "media/LoadImage.h"

void LobbyPicture::Show(Image* image, const std::string& address) {
    if (!image) return;
    // The default picture shows until the download arrives, and stays when it fails.
    image->sprite = AssetPaths::DefaultProfilePicture;
    if (address.empty()) return;
    LoadImage::Ensure()->loadImage(address, image);
}
