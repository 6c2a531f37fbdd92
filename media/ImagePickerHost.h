#pragma once
// What the picture upload reports to: the lobby implements it (its status strip, its profile
// picture, and the registration of a new picture address). The host made last is the current
// one until it goes.
#include <string>

class Image;

class ImagePickerHost {
public:
    virtual ~ImagePickerHost();
    ImagePickerHost(const ImagePickerHost&) = delete;
    ImagePickerHost& operator=(const ImagePickerHost&) = delete;

    // Registers `address` as the player's picture ("updateprofilepic").
    virtual void UpdateUserImage(const std::string& address) = 0;
    // Shows `message` in the status strip and hides it after `delay` seconds.
    virtual void ShowProfileStatus(const std::string& message, float delay) = 0;
    // The lobby's profile picture; nullptr when it has none.
    virtual Image* ProfileImage() = 0;

    static ImagePickerHost* Current() { return current_; }

protected:
    ImagePickerHost();

private:
    static ImagePickerHost* current_;
};
