#pragma once
// The one place where the lobby's screens show a picture given by its address (avatar cells, the
// profile preview): through the picture cache, over the built-in default picture.
#include <string>

class Image;

class LobbyPicture {
public:
    static void Show(Image* image, const std::string& address);
};
