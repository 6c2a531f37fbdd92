#pragma once
// The format and pixel size a PNG or JPEG states in its header, read before anything is decoded,
// so that a small file cannot make the decoder allocate a huge picture.
#include <optional>
#include <string_view>

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    int width = 0;
    int height = 0;

    // Nothing when the bytes are neither a PNG nor a JPEG, or state no size.
    static std::optional<PictureHeader> Read(std::string_view bytes);
};
