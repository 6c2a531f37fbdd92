/*
 * Tests downloading pictures into UI images against a fake HTTP client that records requests and
 * lets the test choose the reply. A helper call issues a request, Answer replies to the newest one
 * and steps a frame so that the result is delivered, and the test then inspects the image or the
 * callbacks. Refused addresses, failed replies and pictures that are too small must leave the
 * image alone or report a reason. The pictures are drawn in memory with SDL and encoded as PNG.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Picture.h"
#include "engine/ui/Image.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/Utilities.h"

namespace {
constexpr const char* Address = "https://pics.example/uploads/avatar/7.jpg";

struct UtilitiesPicturesTest : ::testing::Test {
    Image* MakeImage(const std::string& name) { return GameObject::Create(name)->AddComponent<Image>(); }
    // Needs at least one request to have been made, since it replies to the last in the list.
    void Answer(long status, const std::string& body) {
        // The content type is image/png whatever the body, so the HTML reply further down can be
        // refused only for its bytes.
        driver.Http().Answer(driver.Http().Requests().back().id, status, body, "image/png");
        driver.StepFrame();
    }
    // Quarters: blue lower-left, red elsewhere, so that a crop shows where it was cut.
    static std::string Png(int width, int height) {
        auto red = Picture::Filled(width, height, 0xFFFF0000);
        // Draws on a duplicate, because the Picture hands out its surface as const; the cast only
        // satisfies SDL's parameter type.
        auto surface = Picture::SurfaceHandle(SDL_DuplicateSurface(const_cast<SDL_Surface*>(&red->Surface())));
        // SDL's y axis points down, so the lower half starts at height / 2. Taking the height by
        // subtraction gives an odd row to this half: 149 splits into 74 and 75.
        SDL_Rect lowerLeft{0, height / 2, width / 2, height - height / 2};
        SDL_FillRect(surface.get(), &lowerLeft, 0xFF0000FF);
        return *Picture::FromSurface(std::move(surface))->EncodePng();
    }

    HeadlessDriver driver;
};
}  // namespace

TEST_F(UtilitiesPicturesTest, SetImageFromURLShowsTheWholePictureOnlyWhenOneComes) {
    Image* image = MakeImage("Avatar");
    Utilities::SetImageFromURL("", image);
    EXPECT_TRUE(driver.Http().Requests().empty());
    Utilities::SetImageFromURL(Address, image);
    ASSERT_EQ(driver.Http().Requests().size(), 1u);
    EXPECT_EQ(driver.Http().Requests()[0].request.url, Address);
    EXPECT_EQ(driver.Http().Requests()[0].request.maxBodyBytes, Utilities::MaxPictureBytes);
    Answer(200, Png(64, 32));
    ASSERT_NE(image->ShownPicture(), nullptr);
    EXPECT_EQ(image->ShownPicture()->Width(), 64);

    const std::string before = image->sprite;
    Utilities::SetImageFromURL(Address, image);
    // The body is a valid picture, so it is the status alone that keeps the old sprite in place.
    Answer(404, Png(8, 8));
    EXPECT_EQ(image->sprite, before);
}

TEST_F(UtilitiesPicturesTest, DownloadTexture2DWithURLNamesWhyItFailed) {
    std::vector<std::string> failures;
    std::optional<std::pair<int, std::string>> arrived;
    auto success = [&](std::shared_ptr<const Picture> picture, const std::string& address) {
        arrived.emplace(picture->Width(), address);
    };
    auto failure = [&](const std::string& reason) { failures.push_back(reason); };
    Utilities::DownloadTexture2DWithURL("", success, failure);
    Utilities::DownloadTexture2DWithURL("file:///etc/passwd", success, failure);
    // Both refusals arrive before a frame is stepped and without a request; a file address gets
    // the same reason as an empty one.
    EXPECT_EQ(failures, (std::vector<std::string>{"url not correct", "url not correct"}));
    EXPECT_TRUE(driver.Http().Requests().empty());

    // A body that is no picture and a failed transfer give the same reason, so the caller cannot
    // tell them apart.
    Utilities::DownloadTexture2DWithURL(Address, success, failure);
    Answer(200, "<html>no</html>");
    Utilities::DownloadTexture2DWithURL(Address, success, failure);
    driver.Http().Fail(driver.Http().Requests().back().id);
    driver.StepFrame();
    EXPECT_EQ(failures.size(), 4u);
    EXPECT_EQ(failures[2], "texture not loaded");
    EXPECT_EQ(failures[3], "texture not loaded");

    Utilities::DownloadTexture2DWithURL(Address, success, failure);
    Answer(200, Png(20, 10));
    EXPECT_EQ(arrived, (std::pair<int, std::string>{20, Address}));
}

TEST_F(UtilitiesPicturesTest, DownloadProfileShowsTheLowerLeftSquareInBothImagesAndSkipsSmallPictures) {
    Image* profile = MakeImage("UserProfile");
    Image* settings = MakeImage("ProfileImage");
    Utilities::DownloadProfile(Address, profile, settings);
    Answer(200, Png(300, 300));
    ASSERT_NE(profile->ShownPicture(), nullptr);
    // The same picture object is in both images, so the crop is shared between them.
    EXPECT_EQ(profile->ShownPicture(), settings->ShownPicture());
    EXPECT_EQ(profile->ShownPicture()->Width(), 150);
    EXPECT_EQ(profile->ShownPicture()->Height(), 150);
    // This point of the crop is (75, 225) in the source, inside the blue quarter; a crop from
    // another corner would be red here.
    EXPECT_EQ(profile->ShownPicture()->PixelAt(75, 75), 0xFF0000FFu);

    Image* other = MakeImage("Other");
    // One side of 149 is enough to be skipped, however long the other is.
    for (const auto& [width, height] : {std::pair{149, 400}, std::pair{400, 149}}) {
        Utilities::DownloadProfile(Address, other, nullptr);
        Answer(200, Png(width, height));
        EXPECT_EQ(other->ShownPicture(), nullptr) << width << " x " << height;
    }
    Utilities::DownloadProfile(Address, other, settings);
    // One target disappears while the request is open, so the reply finds only the other image
    // alive.
    GameObject::Destroy(&other->gameObject());
    driver.StepFrame();
    Answer(200, Png(150, 150));
    EXPECT_EQ(settings->ShownPicture()->Width(), 150);
}
