/*
 * Decodes the pictures and sounds of the fixture's art store and measures them, to show that they
 * exist, differ from each other and can be seen or heard. Pictures are first converted to one
 * 32-bit pixel format; the ink counters and the pixel key then share one walk over the pixels. The
 * thresholds are rough on purpose of telling a drawn picture from a blank one, not of fixing its
 * exact look.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <set>
#include <string>

#include "art/AssetPaths.h"
#include "art/CardArt.h"
#include "engine/render/SdlHandles.h"
#include "tests/render/RenderFixture.h"

namespace {
// Returns null both when the art is absent and when it cannot be decoded. The conversion to
// ARGB8888 is what makes the shifts in the helpers below pick the right channels.
SurfacePtr Decode(const std::string& path) {
    const auto bytes = RenderFixture::Art().Load(path);
    if (!bytes) return nullptr;
    // The stream reads `bytes` in place, so they must live until decoding ends; the final 1 has
    // SDL_image close the stream.
    SurfacePtr decoded(IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1));
    return SurfacePtr(decoded ? SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
}

template <typename Visit>
void EachPixel(const SDL_Surface& surface, Visit visit) {
    for (int y = 0; y < surface.h; ++y) {
        // The pitch is in bytes and may include padding, so the row is found through a byte
        // pointer before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) visit(row[x]);
    }
}

int RedInk(const SDL_Surface& surface) {
    int count = 0;
    EachPixel(surface, [&](Uint32 p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Alpha is not looked at here; the comparison adds 1 for a red pixel and 0 for another.
        count += r > 150 && g < 90 && b < 90;
    });
    return count;
}

int DarkInk(const SDL_Surface& surface) {
    int count = 0;
    EachPixel(surface, [&](Uint32 p) {
        // Full alpha is required because a clear pixel of value 0 has dark channels too and would
        // count as ink.
        count += (p >> 24) == 0xFF && ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
    });
    return count;
}

// The key holds the pixels row by row without padding. It leaves out the size, so two pictures of
// different shape could in principle share one.
std::string PixelKey(const SDL_Surface& surface) {
    std::string key;
    EachPixel(surface, [&](Uint32 p) { key.append(reinterpret_cast<const char*>(&p), sizeof p); });
    return key;
}

TEST(ArtGeneratorTest, FiftyTwoDistinctFacesInSuitOrder) {
    std::set<std::string> faces;
    for (int index = 0; index < AssetPaths::CardCount; ++index) {
        SCOPED_TRACE(AssetPaths::Card(index));
        SurfacePtr face = Decode(AssetPaths::Card(index));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->w, CardArt::Width);
        EXPECT_EQ(face->h, CardArt::Height);
        // Suits 0 to 3: spades, hearts, diamonds, clubs; hearts and diamonds in red.
        const int suit = index / 13;
        const bool red = suit == 1 || suit == 2;
        // Both inks are checked both ways, so a red card with a lot of black fails just as a black
        // one with a lot of red does.
        EXPECT_EQ(RedInk(*face) > 200, red);
        EXPECT_EQ(DarkInk(*face) > 200, !red);
        faces.insert(PixelKey(*face));
    }
    EXPECT_EQ(faces.size(), 52u);
}

TEST(ArtGeneratorTest, EveryDocumentedPictureDecodes) {
    std::vector<std::string> paths{AssetPaths::CardBack,  AssetPaths::DealerButton, AssetPaths::SmallBlind,
                                   AssetPaths::BigBlind,  AssetPaths::DefaultProfilePicture, AssetPaths::TableFelt,
                                   AssetPaths::TurnRing, AssetPaths::LabelPanel};
    for (int i = 1; i <= AssetPaths::ChipCount; ++i) paths.push_back(AssetPaths::Chip(i));
    for (int i = 1; i <= AssetPaths::AvatarCount; ++i) paths.push_back(AssetPaths::Avatar(i));
    for (int i = 1; i <= AssetPaths::EmojiCount; ++i) paths.push_back(AssetPaths::Emoji(i));
    for (const char* kind : {"Bet", "Check", "Call", "Raise", "AllIn", "Fold"}) paths.push_back(AssetPaths::BetKind(kind));
    std::set<std::string> looks;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        SurfacePtr picture = Decode(path);
        ASSERT_TRUE(picture);
        int opaque = 0;
        EachPixel(*picture, [&](Uint32 p) { opaque += (p >> 24) > 200; });
        // More than a tenth of the pixels must be nearly opaque: for 100 by 100 that is over 1000.
        EXPECT_GT(opaque, picture->w * picture->h / 10);
        looks.insert(PixelKey(*picture));
    }
    // A set drops duplicates, so equal sizes mean that no two paths share a picture.
    EXPECT_EQ(looks.size(), paths.size());
    // Emoji are numbered from 1, so 0 and the number after the last must not exist.
    EXPECT_FALSE(RenderFixture::Art().Exists(AssetPaths::Emoji(0)));
    EXPECT_FALSE(RenderFixture::Art().Exists(AssetPaths::Emoji(AssetPaths::EmojiCount + 1)));
}

TEST(ArtGeneratorTest, SoundsDecodeAsShortAudibleClips) {
    for (const char* path : {AssetPaths::SoundClick, AssetPaths::SoundCard, AssetPaths::SoundChips, AssetPaths::SoundBet,
                             AssetPaths::SoundFold, AssetPaths::SoundWin, AssetPaths::SoundTimer,
                             AssetPaths::SoundPlayerEntry}) {
        SCOPED_TRACE(path);
        const auto bytes = RenderFixture::Art().Load(path);
        ASSERT_TRUE(bytes);
        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        ASSERT_TRUE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1, &spec,
                                   &samples, &length));
        EXPECT_EQ(spec.format, AUDIO_S16LSB);
        EXPECT_EQ(spec.channels, 1);
        // Two bytes a sample and one channel, as checked above: 44100 bytes at 22050 Hz last 1
        // second.
        const double seconds = length / 2.0 / spec.freq;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LE(seconds, 1.0);
        int peak = 0;
        const auto* values = reinterpret_cast<const Sint16*>(samples);
        // Widening to int first lets the lowest sample, -32768, have an absolute value.
        for (Uint32 i = 0; i < length / 2; ++i) peak = std::max(peak, std::abs(int(values[i])));
        EXPECT_GT(peak, 32767 / 10);
        SDL_FreeWAV(samples);
    }
}
}  // namespace
