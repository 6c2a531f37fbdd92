/*
 * Paints three pixels on a small canvas, encodes it as BMP and reads it back with SDL and with
 * SDL2_image, comparing each pixel with the canvas. Two opposite corners and the middle are
 * painted, so flipped rows, swapped channels or lost alpha would show.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include "engine/render/Canvas.h"
#include "engine/render/SdlHandles.h"

namespace {
// Reads 32-bit pixels and does not check the bounds. The row offset is counted in bytes, as the
// pitch is.
Uint32 PixelAt(const SDL_Surface& surface, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch)[x];
}
}  // namespace

// Every pixel comes back where it was painted, with its alpha, through both BMP readers.
TEST(CanvasTest, EncodedBmpDecodesToTheSamePixels) {
    // Unequal sides make a swap of width and height visible.
    Canvas canvas(7, 5);
    canvas.FillRect(0.f, 0.f, 1.f, 1.f, {1.f, 0.f, 0.f, 1.f});
    canvas.FillRect(6.f, 4.f, 1.f, 1.f, {0.f, 0.f, 1.f, 1.f});
    canvas.FillRect(3.f, 2.f, 1.f, 1.f, {0.f, 1.f, 0.f, 0.5f});
    const std::string bytes = canvas.EncodeBmp();
    for (bool throughSdlImage : {false, true}) {
        SCOPED_TRACE(throughSdlImage ? "SDL2_image" : "SDL");
        // The loader closes the stream, so each pass opens a new one over the same bytes.
        SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        SurfacePtr decoded(throughSdlImage ? IMG_Load_RW(stream, 1) : SDL_LoadBMP_RW(stream, 1));
        ASSERT_TRUE(decoded) << SDL_GetError();
        SurfacePtr pixels(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        ASSERT_EQ(pixels->w, 7);
        ASSERT_EQ(pixels->h, 5);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(PixelAt(*pixels, x, y), PixelAt(*canvas.Surface(), x, y)) << x << "," << y;
            }
        }
        EXPECT_EQ(PixelAt(*pixels, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(*pixels, 6, 4), 0xFF0000FFu);
        // Half alpha is 0.5 * 255 = 127.5, stored as 128.
        EXPECT_EQ(PixelAt(*pixels, 3, 2) >> 24, 128u);
    }
}
