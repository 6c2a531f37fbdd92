#pragma once
// The one place where the lobby's screens show a picture given by its address (avatar cells, the
// profile preview, the settings' profile picture). It shows the built-in default picture until
// the picture downloads and the cache take over this function.
#include <string>

class Image;

class LobbyPicture {
public:
    static void Show(Image* image, const std::string& address);
};
