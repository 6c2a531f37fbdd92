#pragma once
// Whether bytes from outside are a picture the back end may store and serve to every player: a
// PNG or a JPEG (by its first bytes) that decodes whole, within a size on each side. Decoding
// runs over the bytes in memory; nothing is written.
#include <optional>
#include <string_view>

class PictureCheck {
public:
    enum class Kind { Png, Jpeg };

    // Decoding a picture takes memory in proportion to its area; the client sends at most 1024.
    static constexpr unsigned MaxSide = 2048;

    static std::optional<Kind> Check(std::string_view bytes);
    // A stored picture's file name: letters, digits, "-" and "_" (at most 64) and a png, jpg or
    // jpeg extension, so that it names a file in the picture folder and nothing else.
    static bool IsFileName(std::string_view name);
    // The file extension and Content-Type of a kind.
    static const char* Extension(Kind kind) { return kind == Kind::Png ? "png" : "jpg"; }
    static const char* ContentType(Kind kind) { return kind == Kind::Png ? "image/png" : "image/jpeg"; }
};
