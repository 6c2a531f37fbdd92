#pragma once
// Whether an answer's "Content-Type" names a PNG or a JPEG picture: "image/png" or "image/jpeg",
// in any case, parameters after ";" aside.
#include <string_view>

class PictureContentType {
public:
    static bool IsPngOrJpeg(std::string_view contentType);
};
