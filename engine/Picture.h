#pragma once
// A picture made at run time (a download, a picked file) with its pixel size, that an Image shows
// by `Path()` (Image::ShowPicture). It is registered under that path while it lives, so that the
// renderer finds it, and goes, texture included, when its last holder lets go of it. Pixels are
// 32-bit ARGB, top row first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

enum class PictureChannels { Rgba, Rgb };

class Picture {
public:
    // Large enough for a phone's photo; a picture stating more pixels is refused undecoded.
    static constexpr size_t DefaultMaxPixels = size_t{4096} * 4096;
    static constexpr int DefaultJpegQuality = 75;

    // Nothing, with a log line, when the bytes are neither PNG nor JPEG, state more than
    // `maxPixels` pixels, or do not decode.
    static std::shared_ptr<const Picture> Decode(std::string_view bytes, size_t maxPixels = DefaultMaxPixels);
    // A picture of `width` x `height` pixels of one colour (0xAARRGGBB); nothing for an empty or
    // too large size.
    static std::shared_ptr<const Picture> Filled(int width, int height, uint32_t argb);

    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    int Width() const;
    int Height() const;
    // The sprite path it is shown by: unique in the run, never a packaged resource's.
    const std::string& Path() const { return path_; }
    // Pixel (x, y) counted from the top-left corner, as 0xAARRGGBB.
    uint32_t PixelAt(int x, int y) const;
    const SDL_Surface& Surface() const { return *surface_; }

    // The `width` x `height` rectangle whose lower-left corner is `x` pixels from the left edge
    // and `y` from the bottom edge (the engine's axes point right and up). Nothing when it is
    // empty or reaches outside the picture.
    std::shared_ptr<const Picture> Crop(int x, int y, int width, int height) const;
    // The picture scaled down, proportions kept, so that neither side exceeds `maxSide`; itself
    // when it fits already.
    std::shared_ptr<const Picture> FitWithin(int maxSide) const;

    // Encoded bytes; nothing, with a log line, when the encoder fails. Rgb drops the alpha channel.
    std::optional<std::string> EncodePng(PictureChannels channels = PictureChannels::Rgba) const;
    std::optional<std::string> EncodeJpeg(int quality = DefaultJpegQuality) const;

    struct SurfaceDeleter {
        void operator()(SDL_Surface* surface) const;
    };
    using SurfaceHandle = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

    // Takes a surface of any format; nothing when it cannot be converted.
    static std::shared_ptr<const Picture> FromSurface(SurfaceHandle surface);

private:
    explicit Picture(SurfaceHandle surface);

    SurfaceHandle surface_;
    std::string path_;
};
