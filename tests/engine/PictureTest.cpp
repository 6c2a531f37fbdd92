/*
 * Takes pictures from an SDL surface through PNG and JPEG and back, and checks refused input,
 * cropping, scaling and the registry that finds a living picture by its path. Apart from the
 * registry test, the tests start from Quarters, whose four colours tell which corner a pixel came
 * from, so a flipped or shifted result shows up as a wrong colour or size.
 */
#include "engine/Picture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/PictureHeader.h"
#include "engine/PictureRegistry.h"
#include "tests/support/LogCapture.h"

namespace {
constexpr uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

// Quarters of one colour each: red top-left, green top-right, blue bottom-left, white bottom-right.
std::shared_ptr<const Picture> Quarters(int width, int height, uint32_t alpha = 0xFF) {
    Picture::SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may exceed width * 4 when rows are padded, so the row is found
        // with byte arithmetic before the cast to pixels.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const uint32_t colour = bottom ? (right ? White : Blue) : (right ? Green : Red);
            // Replaces the colour's own alpha: Red with an alpha of 0x80 becomes 0x80FF0000.
            row[x] = (colour & 0x00FFFFFF) | alpha << 24;
        }
    }
    return Picture::FromSurface(std::move(surface));
}

std::string Png(int width, int height) { return *Quarters(width, height)->EncodePng(); }
}  // namespace

TEST(PictureTest, PngKeepsSizePixelsAndAlpha) {
    auto picture = Picture::Decode(*Quarters(40, 30, 0x80)->EncodePng());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 40);
    EXPECT_EQ(picture->Height(), 30);
    EXPECT_EQ(picture->PixelAt(0, 0), 0x80FF0000u);
    EXPECT_EQ(picture->PixelAt(39, 29), 0x80FFFFFFu);
}

TEST(PictureTest, RgbPngDropsTheAlpha) {
    auto picture = Picture::Decode(*Quarters(8, 8, 0x10)->EncodePng(PictureChannels::Rgb));
    ASSERT_TRUE(picture);
    // The alpha went in as 0x10. Without an alpha channel in the file the picture comes back
    // opaque, and the red must not have been darkened by the alpha that was dropped.
    EXPECT_EQ(picture->PixelAt(0, 0) >> 24, 0xFFu);
    EXPECT_EQ(picture->PixelAt(0, 0) & 0xFFFFFF, 0xFF0000u);
}

TEST(PictureTest, JpegComesBackAtItsSizeAndNearItsColours) {
    const auto jpeg = Quarters(64, 48)->EncodeJpeg();
    ASSERT_TRUE(jpeg);
    const auto header = PictureHeader::Read(*jpeg);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->format, PictureFormat::Jpeg);
    auto picture = Picture::Decode(*jpeg);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 64);
    EXPECT_EQ(picture->Height(), 48);
    // JPEG is lossy and smears colours near edges, so the sample lies well inside the red quarter,
    // which covers 32 x 24 pixels, and is compared with bounds instead of an exact colour.
    const uint32_t topLeft = picture->PixelAt(8, 8);
    EXPECT_GT((topLeft >> 16) & 0xFF, 200u);
    EXPECT_LT((topLeft >> 8) & 0xFF, 60u);
}

TEST(PictureTest, BytesThatAreNoPngOrJpegOrDoNotDecodeAreRefused) {
    // A small file whose header states 16384 x 16384 pixels: refused before anything is decoded.
    std::string huge = Png(4, 4);
    // A PNG's signature (8 bytes) and the first chunk's length and type (4 each) come before the
    // width and height, hence offset 16. Both are big-endian: 00 00 40 00 is 16384. The explicit
    // length of 8 keeps the zero bytes, at which a plain C string would end.
    huge.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
    const std::string png = Png(4, 4);
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"html", "<html><body>Not found</body></html>"},
        {"gif", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
        {"bmp", "BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"},
        {"cut png", png.substr(0, png.size() / 2)},
        {"huge png", huge},
        {"jpeg with no frame", std::string("\xff\xd8\xff\xd9", 4)},
    };
    for (const auto& [name, bytes] : cases) {
        // A fresh capture for each case, so a warning from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        EXPECT_EQ(Picture::Decode(bytes), nullptr) << name;
        EXPECT_TRUE(log.Contains("picture", LogLevel::Warning)) << name;
    }
    EXPECT_EQ(Picture::Decode(png, 15), nullptr);  // 16 pixels over a bound of 15
    EXPECT_NE(Picture::Decode(png, 16), nullptr);
}

TEST(PictureTest, CropCountsRowsFromTheBottomEdge) {
    auto picture = Quarters(300, 200);
    // Crop measures y upwards: y = 0 with a height of 100 takes the lower half of the 200 rows, so
    // blue, and y = 100 takes the upper half. PixelAt counts rows from the top, as the red pixel
    // at (0, 0) in the PNG test shows.
    auto lowerLeft = picture->Crop(0, 0, 150, 100);
    ASSERT_TRUE(lowerLeft);
    EXPECT_EQ(lowerLeft->Width(), 150);
    EXPECT_EQ(lowerLeft->Height(), 100);
    EXPECT_EQ(lowerLeft->PixelAt(0, 0), Blue);
    EXPECT_EQ(lowerLeft->PixelAt(149, 99), Blue);
    auto upperRight = picture->Crop(150, 100, 150, 100);
    ASSERT_TRUE(upperRight);
    EXPECT_EQ(upperRight->PixelAt(75, 50), Green);
}

TEST(PictureTest, CropReachingOutsideOrEmptyGivesNothing) {
    auto picture = Quarters(149, 200);
    // One column too many: 150 wanted of 149. Two cases below, rows 195 to 204 are wanted of 200.
    // The last check shows that a crop of exactly the whole picture is allowed.
    EXPECT_EQ(picture->Crop(0, 0, 150, 150), nullptr);
    EXPECT_EQ(picture->Crop(-1, 0, 10, 10), nullptr);
    EXPECT_EQ(picture->Crop(0, 195, 10, 10), nullptr);
    EXPECT_EQ(picture->Crop(0, 0, 0, 10), nullptr);
    EXPECT_NE(picture->Crop(0, 0, 149, 200), nullptr);
}

TEST(PictureTest, FitWithinScalesTheLongerSideDownOnly) {
    // The longer side goes from 2048 to 1024, so the other is halved as well. The 300 x 400
    // picture below already fits and must not be enlarged.
    auto wide = Quarters(2048, 1024)->FitWithin(1024);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->Width(), 1024);
    EXPECT_EQ(wide->Height(), 512);
    auto small = Quarters(300, 400)->FitWithin(1024);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Width(), 300);
    EXPECT_EQ(small->Height(), 400);
}

TEST(PictureTest, RegisteredUnderItsPathWhileItLivesAndReleaseIsHeard) {
    std::vector<std::string> released;
    const auto listener =
        PictureRegistry::AddReleaseListener([&](const std::string& path) { released.push_back(path); });
    std::string path;
    {
        auto picture = Picture::Filled(2, 2, Red);
        path = picture->Path();
        EXPECT_TRUE(path.starts_with(PictureRegistry::PathPrefix));
        EXPECT_EQ(PictureRegistry::Find(path), picture.get());
        EXPECT_NE(Picture::Filled(2, 2, Red)->Path(), path);
        // The picture made just above for the path comparison was a temporary, released at the end
        // of its statement. Clearing the list leaves only the release of `picture` to be heard.
        released.clear();
    }
    EXPECT_EQ(PictureRegistry::Find(path), nullptr);
    EXPECT_EQ(released, std::vector<std::string>{path});
    PictureRegistry::RemoveReleaseListener(listener);
    // Made and released at once, after the listener was removed, so the count must stay at one.
    Picture::Filled(1, 1, Red);
    EXPECT_EQ(released.size(), 1u);
}
