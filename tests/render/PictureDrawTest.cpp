/*
 * Checks that an image draws the picture it was last given and that the renderer drops the texture
 * of a picture nobody holds. One image goes from a green picture to a blue one and then to none,
 * with a pixel and the texture count compared after each Draw.
 */
#include <gtest/gtest.h>

#include "engine/Picture.h"
#include "engine/PictureRegistry.h"
#include "engine/ui/Image.h"
#include "tests/render/RenderFixture.h"

namespace {
using PictureDrawTest = RenderFixture;
}

TEST_F(PictureDrawTest, ShownPictureIsDrawnAndItsTextureGoesWithIt) {
    AddImage("Back", nullptr, 640.f, 360.f, 1280.f, 720.f, {0.f, 0.f, 0.f, 1.f});
    auto* image = AddImage("Avatar", nullptr, 640.f, 360.f, 200.f, 200.f, {1.f, 1.f, 1.f, 1.f})->GetComponent<Image>();
    // The value is alpha, red, green, blue: 0xC8 is 200, hence the green of 200/255 expected
    // below.
    image->ShowPicture(Picture::Filled(50, 50, 0xFF00C800));
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {0.f, 200.f / 255.f, 0.f, 1.f}));
    const size_t withPicture = renderer->Textures().Count();

    image->ShowPicture(Picture::Filled(50, 50, 0xFF0000C8));  // the green one has no holder left
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {0.f, 0.f, 200.f / 255.f, 1.f}));
    EXPECT_EQ(renderer->Textures().Count(), withPicture);

    image->ShowPicture(nullptr);
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {1.f, 1.f, 1.f, 1.f}));
    // With no picture the image falls back to its plain white, and one texture fewer remains.
    EXPECT_EQ(renderer->Textures().Count(), withPicture - 1);
}
