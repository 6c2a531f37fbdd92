#pragma once
// The device's picture picker: the player chooses a picture, and the picker answers once, from a
// later frame, with the path of a picture file it wrote, with the reason it has none, or (where
// the platform hands pictures over directly) with the picture itself.
#include <functional>
#include <memory>
#include <string>

class Picture;

struct PicturePickRequest {
    std::string title = "Pick Image";
    // The file the picker writes the chosen picture to, in its own folder.
    std::string outputFileName = "sPiker";
    // Neither side of the picture written is longer.
    int maxSize = 1024;
};

struct PicturePickAnswer {
    std::string path;
    std::string failure;
    std::shared_ptr<const Picture> picture;
};

class PicturePicker {
public:
    using Done = std::function<void(const PicturePickAnswer&)>;

    virtual ~PicturePicker() = default;
    // A pick asked for while another is open answers with a failure.
    virtual void Pick(const PicturePickRequest& request, Done done) = 0;
    // Called by the main loop once per frame; never blocks.
    virtual void Poll() = 0;
};
