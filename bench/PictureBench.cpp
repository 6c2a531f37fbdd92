// What pictures cost the main loop: an avatar shown from its download and written to the cache,
// and a picked photo made ready for the upload (JPEG, base64, the form body).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "engine/Base64.h"
#include "engine/Picture.h"
#include "engine/platform/FormBody.h"

namespace {
// A photo-like picture: smooth gradients with pixel noise, which compresses like a real photo.
std::shared_ptr<const Picture> Photo(int width, int height) {
    Picture::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    // A fixed seed, so each run gets the same picture and the same compressed size. The generator
    // below relies on unsigned arithmetic wrapping round.
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and can be larger than width * 4, so the row is found in bytes
        // first and only then read as pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // A gradient plus 0 to 15 of noise from the generator's high bits. The mask makes a
            // sum above 255 wrap to dark instead of spilling into the next channel: at x = 149 of
            // 150, 253 + 15 = 268 becomes 12.
            const uint32_t r = (x * 255 / width + (noise >> 28)) & 0xFF;
            const uint32_t g = (y * 255 / height + (noise >> 27 & 15)) & 0xFF;
            const uint32_t b = ((x + y) * 127 / (width + height) + (noise >> 26 & 15)) & 0xFF;
            row[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return Picture::FromSurface(std::move(surface));
}

// The PNG is made before the loop, so only the decoding is timed.
void BM_AvatarDecode(benchmark::State& state) {
    const std::string png = *Photo(150, 150)->EncodePng();
    for (auto _ : state) benchmark::DoNotOptimize(Picture::Decode(png));
}

void BM_AvatarCacheFileEncode(benchmark::State& state) {
    const auto avatar = Photo(150, 150);
    for (auto _ : state) benchmark::DoNotOptimize(avatar->EncodePng(PictureChannels::Rgb));
}

// Times the whole chain on one picked photo, including decoding the new JPEG again. Base64 turns
// every 3 bytes into 4 characters, so the text is a third larger than the JPEG before the form
// encoding is applied.
void BM_UploadPreparation(benchmark::State& state) {
    const auto picked = Photo(1024, 768);
    size_t bytes = 0;
    for (auto _ : state) {
        const auto jpeg = picked->EncodeJpeg();
        const std::string text = Base64::Encode(*jpeg);
        benchmark::DoNotOptimize(Picture::Decode(*jpeg));
        const std::string body = FormBody::Encode({{"UserId", "42"}, {"Image", text}});
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}

void BM_DesktopPickOfA12MegapixelPhoto(benchmark::State& state) {
    const std::string jpeg = *Photo(4000, 3000)->EncodeJpeg();
    for (auto _ : state) {
        // The photo has 12,000,000 pixels, under the 67,108,864 passed to Decode. Decoding,
        // shrinking and the PNG encoding that follows are all inside the measured time.
        auto fitted = Picture::Decode(jpeg, size_t{8192} * 8192)->FitWithin(1024);
        benchmark::DoNotOptimize(fitted->EncodePng());
    }
}
}  // namespace

BENCHMARK(BM_AvatarDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AvatarCacheFileEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadPreparation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesktopPickOfA12MegapixelPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
