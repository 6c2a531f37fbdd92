/*
 * Makes pictures from encoded bytes, a fill colour or another picture, and encodes them back to
 * PNG or JPEG. Decode checks the stated size before the decoder runs, and Decode, Filled, Crop and
 * FitWithin hand their surface to FromSurface, which brings it to ARGB8888 and constructs the
 * Picture. The constructor draws a fresh path and registers the object under it; the destructor
 * takes it out again. Encoding runs an SDL_image writer against an in-memory stream whose
 * callbacks fill a string.
 */
#include "engine/Picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>

#include "engine/Log.h"
#include "engine/PictureHeader.h"
#include "engine/PictureRegistry.h"

namespace {
// 16384 pixels a side, which also keeps the products of two accepted sides at 2^28 or below.
constexpr int MaxSide = 1 << 14;

struct RwCloser {
    void operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }
};

// Bytes written through an SDL stream into a string.
struct StringSink {
    std::string bytes;
    // The next write position; a seek may leave it past the end of `bytes`.
    size_t at = 0;
};

Sint64 SinkSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<StringSink*>(stream->hidden.unknown.data1)->bytes.size());
}

// Any `whence` other than set or current counts from the end: offset -4 on 10 bytes gives position
// 6. A target before the start returns -1 and leaves the position alone, while one past the end is
// accepted.
Sint64 SinkSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    auto* sink = static_cast<StringSink*>(stream->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink->at)
                                          : static_cast<Sint64>(sink->bytes.size());
    const Sint64 target = base + offset;
    if (target < 0) return -1;
    sink->at = static_cast<size_t>(target);
    return target;
}

// The stream is for writing; a read reports zero objects.
size_t SinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

size_t SinkWrite(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* sink = static_cast<StringSink*>(stream->hidden.unknown.data1);
    const size_t bytes = size * count;
    // Grows only for what reaches past the end, so rewriting earlier bytes keeps the length: with
    // 10 bytes and position 8, writing 4 makes 12. A gap left by a seek is filled with zeros.
    if (sink->bytes.size() < sink->at + bytes) sink->bytes.resize(sink->at + bytes);
    std::copy_n(static_cast<const char*>(data), bytes, sink->bytes.begin() + static_cast<std::ptrdiff_t>(sink->at));
    sink->at += bytes;
    // SDL2 expects the number of objects written here, not the number of bytes.
    return count;
}

// Frees only the stream structure. The sink belongs to SaveToString and must outlast the close,
// since its bytes are taken afterwards.
int SinkClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

// Runs `save` with a stream into memory; the bytes written, or nothing when it fails.
template <typename Save>
std::optional<std::string> SaveToString(Save save) {
    StringSink sink;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return std::nullopt;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = SinkSize;
    stream->seek = SinkSeek;
    stream->read = SinkRead;
    stream->write = SinkWrite;
    stream->close = SinkClose;
    // The callbacks reach the sink through this pointer into the local frame, so `save` must
    // finish with the stream and close it before returning; nothing here closes it.
    stream->hidden.unknown.data1 = &sink;
    if (save(stream) != 0) return std::nullopt;
    // A member of a local is not moved implicitly on return, so without the move the whole encoded
    // picture would be copied.
    return std::move(sink.bytes);
}

// Gives "picture:1", "picture:2" and so on; the counter does not go back when a picture dies, so a
// path kept by someone does not come to mean a newer picture.
std::string NextPath() {
    static std::atomic<uint64_t> next{1};
    return std::string(PictureRegistry::PathPrefix) + std::to_string(next++);
}
}  // namespace

void Picture::SurfaceDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }

// Needs a non-null ARGB8888 surface, which FromSurface ensures; the other methods read `surface_`
// without checking it.
Picture::Picture(SurfaceHandle surface) : surface_(std::move(surface)), path_(NextPath()) {
    // Copies out of it replace pixels, alpha included.
    SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
    PictureRegistry::Add(path_, this);
}

// Runs before the members are destroyed, so the path passed to the listeners is still valid while
// they hear it.
Picture::~Picture() { PictureRegistry::Remove(path_); }

int Picture::Width() const { return surface_->w; }
int Picture::Height() const { return surface_->h; }

// Outside the picture the answer is 0, the same value as a fully transparent black pixel.
uint32_t Picture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // Rows are stepped by pitch in bytes, because SDL may pad a row beyond width * 4.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    return reinterpret_cast<const uint32_t*>(row)[x];
}

std::shared_ptr<const Picture> Picture::FromSurface(SurfaceHandle surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // The conversion reads the old surface before reset frees it. On failure the handle ends
        // up null and the old surface is gone as well.
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        if (!surface) {
            Log::Warning("picture: cannot convert the pixels: ", SDL_GetError());
            return nullptr;
        }
    }
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<const Picture>(new Picture(std::move(surface)));
}

std::shared_ptr<const Picture> Picture::Decode(std::string_view bytes, size_t maxPixels) {
    const auto header = PictureHeader::Read(bytes);
    if (!header) {
        Log::Warning("picture: ", bytes.size(), " bytes that are neither PNG nor JPEG");
        return nullptr;
    }
    // Sides are checked before their product, so a header stating 20000 x 1 is refused however few
    // pixels that makes.
    if (header->width > MaxSide || header->height > MaxSide ||
        static_cast<size_t>(header->width) * static_cast<size_t>(header->height) > maxPixels) {
        Log::Warning("picture: ", header->width, " x ", header->height, " pixels is more than is taken");
        return nullptr;
    }
    // The stream reads the caller's bytes in place without copying them, so it must not outlive
    // this call.
    std::unique_ptr<SDL_RWops, RwCloser> stream(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!stream) return nullptr;
    // Only the format the header names: the decoder's other formats are never reached from outside.
    SurfaceHandle decoded(IMG_LoadTyped_RW(stream.get(), 0, header->format == PictureFormat::Png ? "PNG" : "JPG"));
    // The limits were applied to the header's size, so a decoded surface of another size has not
    // passed them and is dropped.
    if (!decoded || decoded->w != header->width || decoded->h != header->height) {
        Log::Warning("picture: does not decode: ", decoded ? "its size differs from its header" : IMG_GetError());
        return nullptr;
    }
    return FromSurface(std::move(decoded));
}

std::shared_ptr<const Picture> Picture::Filled(int width, int height, uint32_t argb) {
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) return nullptr;
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface) return nullptr;
    // SDL_FillRect takes a raw pixel value; `argb` fits unmapped because the surface has the same
    // channel layout.
    SDL_FillRect(surface.get(), nullptr, argb);
    return FromSurface(std::move(surface));
}

// Comparing x with w - width avoids the overflow that x + width could have. A part wider than the
// picture makes the right side negative, so even x = 0 is refused.
std::shared_ptr<const Picture> Picture::Crop(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x > surface_->w - width || y > surface_->h - height) {
        return nullptr;
    }
    SurfaceHandle part(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!part) return nullptr;
    // Turns the bottom-based y into SDL's top-based one: in a picture 100 high, y = 10 and height
    // = 20 start at row 70 and end at row 89, leaving 10 rows below.
    SDL_Rect source{x, surface_->h - y - height, width, height};
    if (SDL_BlitSurface(surface_.get(), &source, part.get(), nullptr) != 0) return nullptr;
    return FromSurface(std::move(part));
}

std::shared_ptr<const Picture> Picture::FitWithin(int maxSide) const {
    const int longest = std::max(surface_->w, surface_->h);
    if (maxSide <= 0) return nullptr;
    // A picture that fits is duplicated, so the result has its own path and registration.
    if (longest <= maxSide) return FromSurface(SurfaceHandle(SDL_DuplicateSurface(surface_.get())));
    const double scale = static_cast<double>(maxSide) / longest;
    // Rounds to the nearest pixel but never to zero: 4000 x 3000 within 1000 gives 1000 x 750, and
    // 4000 x 1 within 100 gives 100 x 1.
    const int width = std::max(1, static_cast<int>(surface_->w * scale + 0.5));
    const int height = std::max(1, static_cast<int>(surface_->h * scale + 0.5));
    SurfaceHandle scaled(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!scaled || SDL_SoftStretchLinear(surface_.get(), nullptr, scaled.get(), nullptr) != 0) return nullptr;
    return FromSurface(std::move(scaled));
}

std::optional<std::string> Picture::EncodePng(PictureChannels channels) const {
    // Owns the converted copy until the encoder is done; `source` only points at it or at the
    // picture's own surface.
    SurfaceHandle rgb;
    SDL_Surface* source = surface_.get();
    if (channels == PictureChannels::Rgb) {
        rgb.reset(SDL_ConvertSurfaceFormat(surface_.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!rgb) return std::nullopt;
        source = rgb.get();
    }
    // The 1 makes SDL_image close the stream, which SaveToString relies on.
    auto bytes = SaveToString([&](SDL_RWops* stream) { return IMG_SavePNG_RW(source, stream, 1); });
    if (!bytes) Log::Warning("picture: PNG encoding failed: ", IMG_GetError());
    return bytes;
}

std::optional<std::string> Picture::EncodeJpeg(int quality) const {
    auto bytes = SaveToString([&](SDL_RWops* stream) { return IMG_SaveJPG_RW(surface_.get(), stream, 1, quality); });
    if (!bytes) Log::Warning("picture: JPEG encoding failed: ", IMG_GetError());
    return bytes;
}
