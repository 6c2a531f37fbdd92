/*
 * Tests the image loader against a fake HTTP client and a temporary data folder. A test loads an
 * address, answers the recorded request by its id and steps a frame; after that it looks at the
 * callback answers, the shown picture, the sprite cache and the files on disk. The sprite cache
 * and the loader's path are static, so set-up and tear-down clear the cache around each test. A
 * download must get through the status, content type and decoding before anything is cached.
 */
#include "media/LoadImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/Log.h"
#include "tests/media/MediaFixture.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* Avatar = "https://pics.example/uploads/avatar/x.png";

struct LoadImageTest : MediaFixture {
    void SetUp() override {
        LoadImage::cacheSprite.clear();
        loader = LoadImage::Ensure();
        image = MakeImage("Avatar");
    }
    void TearDown() override { LoadImage::cacheSprite.clear(); }

    // Loads `address` into `target`, recording the callback's answers.
    void Load(const std::string& address, Image* target) {
        // Answers accumulate over several loads, so a test that loads in a loop clears them before
        // each round.
        loader->loadImage(address, target, [this](bool ok) { answers.push_back(ok); });
    }
    fs::path CacheFolder() const { return data.Path() / "Image_Cache"; }
    // Directory order is unspecified, so callers compare the result with no file or a single one.
    // The iterator throws if the folder does not exist.
    std::vector<fs::path> FilesUnder(const fs::path& folder) const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files.push_back(entry.path());
        }
        return files;
    }

    LoadImage* loader = nullptr;
    Image* image = nullptr;
    std::vector<bool> answers;
};
}  // namespace

TEST_F(LoadImageTest, StartingSetsTheInstanceAndTheCacheFolderUnderTheDataFolder) {
    EXPECT_EQ(LoadImage::Instance, loader);
    EXPECT_EQ(LoadImage::path, (data.Path() / "Image_Cache").string());
    // A second loader does not replace the first: its whole object is gone after one frame, so
    // `second` must not be dereferenced after the step.
    auto* second = GameObject::Create("Another")->AddComponent<LoadImage>();
    driver.StepFrame();
    EXPECT_EQ(LoadImage::Instance, loader);
    EXPECT_EQ(driver.Find("Another"), nullptr);
    (void)second;
}

TEST_F(LoadImageTest, DownloadShowsCachesAndWritesAnOpaqueFileThenTheFileServesWithNoRequest) {
    Load(Avatar, image);
    ASSERT_EQ(driver.Http().Requests().size(), 1u);
    const HttpRequest& request = LastRequest().request;
    const std::string prefix = std::string(Avatar) + "?t=";
    ASSERT_TRUE(request.url.starts_with(prefix)) << request.url;
    // The number after "?t=" varies between requests, so only its range, 1 to 999999999, can be
    // checked.
    const long number = std::stol(request.url.substr(prefix.size()));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 999999999);
    EXPECT_EQ(request.maxBodyBytes, LoadImage::MaxPictureBytes);

    driver.Http().Answer(LastRequest().id, 200, PngOf(60, 40), "image/png");
    driver.StepFrame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    ASSERT_NE(image->ShownPicture(), nullptr);
    EXPECT_EQ(image->ShownPicture()->Width(), 60);
    // The cache key is the address as the caller gave it, without the "t" parameter that the
    // request carries.
    EXPECT_EQ(LoadImage::cacheSprite.count(Avatar), 1u);
    const fs::path file = CacheFolder() / "x.png";
    ASSERT_TRUE(fs::is_regular_file(file));
    // The search starts at the data folder rather than the cache folder, so a temporary file left
    // beside the cache would fail this too.
    EXPECT_EQ(FilesUnder(data.Path()), std::vector<fs::path>{file});
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto written = Picture::Decode(bytes);
    ASSERT_TRUE(written);
    // PngOf paints 0x80FF0000, a half-transparent red; in the file the alpha byte 80 has become FF
    // while the red is unchanged.
    EXPECT_EQ(written->PixelAt(0, 0), 0xFFFF0000u);  // written without its alpha

    Image* other = MakeImage("Other");
    // No frame is stepped between this load and the checks, so the picture from the file must be
    // in place when loadImage returns.
    Load(Avatar, other);
    EXPECT_EQ(driver.Http().Requests().size(), 1u);
    ASSERT_NE(other->ShownPicture(), nullptr);
    EXPECT_EQ(other->ShownPicture()->Height(), 40);
    driver.StepFrame();
    EXPECT_EQ(answers.size(), 1u);  // the file's path calls no callback
}

TEST_F(LoadImageTest, AnswersThatAreNoPictureCallBackFalseWriteNothingAndKeepTheImage) {
    struct Case {
        const char* name;
        std::optional<long> status;  // none: no answer at all
        const char* contentType;
        std::string body;
    };
    // Each row spoils one thing where it can: "not found" and "no type" carry a valid PNG, so the
    // status or the missing type alone must refuse them, while "png type, html body" gets as far
    // as decoding.
    const Case cases[] = {
        {"html page", 200, "text/html; charset=utf-8", "<html><body>Sign in</body></html>"},
        {"not found", 404, "image/png", PngOf(4, 4)},
        {"no connection", std::nullopt, "", ""},
        {"png type, html body", 200, "image/png", "<html></html>"},
        {"no type", 200, "", PngOf(4, 4)},
    };
    // A sprite set beforehand shows that a failed download leaves the old look alone.
    image->sprite = "avatars/default";
    for (const auto& c : cases) {
        answers.clear();
        // A refused answer caches nothing, so the next round sends a request of its own and
        // LastRequest() is the one to answer.
        Load(Avatar, image);
        if (c.status) {
            driver.Http().Answer(LastRequest().id, *c.status, c.body, c.contentType);
        } else {
            driver.Http().Fail(LastRequest().id);
        }
        driver.StepFrame();
        EXPECT_EQ(answers, std::vector<bool>{false}) << c.name;
        EXPECT_EQ(image->sprite, "avatars/default") << c.name;
        EXPECT_FALSE(fs::exists(CacheFolder() / "x.png")) << c.name;
        EXPECT_TRUE(LoadImage::cacheSprite.empty()) << c.name;
    }
}

TEST_F(LoadImageTest, EmptyAddressDoesNothingAndANonWebAddressIsRefusedUnfetched) {
    // An empty address gives no callback at all, unlike a refused one, which answers false.
    Load("", image);
    EXPECT_TRUE(answers.empty());
    LogCapture log;
    for (const char* address : {"file:///etc/passwd", "ftp://h/uploads/avatar/x.png", "javascript:alert(1)"}) {
        Load(address, image);
    }
    // No frame was stepped, so refusals call back from within loadImage itself.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(driver.Http().Requests().empty());
    EXPECT_TRUE(log.Contains("not an http or https address", LogLevel::Warning));
    loader->loadImage("file:///etc/passwd", image, nullptr);  // no callback to call
}

TEST_F(LoadImageTest, ImageDestroyedMeanwhileIsLeftAloneAndThePictureIsStillCached) {
    Load(Avatar, image);
    // The request is still open when the image goes. After the step `image` dangles, and the
    // loader has to notice that before it shows the picture.
    GameObject::Destroy(&image->gameObject());
    driver.StepFrame();
    // The body is a PNG although the type says JPEG: an image type is required, but it need not
    // match the format of the bytes.
    driver.Http().Answer(LastRequest().id, 200, PngOf(8, 8), "image/jpeg");
    driver.StepFrame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(fs::is_regular_file(CacheFolder() / "x.png"));
}

TEST_F(LoadImageTest, CacheFileThatIsNoPictureGoesAndThePictureIsFetchedAgain) {
    fs::create_directories(CacheFolder());
    // The temporary stream closes at the end of this statement, so the broken file is complete on
    // disk before the load reads it.
    std::ofstream(CacheFolder() / "x.png") << "half a file";
    Load(Avatar, image);
    // The broken file is removed during the load, before any answer has arrived.
    EXPECT_FALSE(fs::exists(CacheFolder() / "x.png"));
    ASSERT_EQ(driver.Http().Requests().size(), 1u);
    driver.Http().Answer(LastRequest().id, 200, PngOf(8, 8), "image/png");
    driver.StepFrame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(Picture::Decode([&] {
        std::ifstream in(CacheFolder() / "x.png", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }()));
}

TEST_F(LoadImageTest, HostileAddressIsCachedInsideTheFolderAndAQueryGetsOneMoreParameter) {
    const std::string address = "https://pics.example/uploads/avatar/../../../escape.png?v=2";
    Load(address, image);
    // The address already has a query, so the parameter is joined with "&" instead of "?".
    EXPECT_NE(LastRequest().request.url.find(".png?v=2&t="), std::string::npos) << LastRequest().request.url;
    driver.Http().Answer(LastRequest().id, 200, PngOf(8, 8), "image/png");
    driver.StepFrame();
    const auto files = FilesUnder(data.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), CacheFolder());
    // The plain avatar address is stored under its own name, x.png; this one gets a "url-" name,
    // so none of its dots and slashes reach the file system.
    EXPECT_TRUE(files[0].filename().string().starts_with("url-"));
}

TEST_F(LoadImageTest, WithoutADataFolderNothingIsWritten) {
    AppConfig::Current().dataFolder.clear();
    // SetUp started the loader with a data folder, so it has to be destroyed, and a frame stepped,
    // before Ensure() can start one that sees the empty setting.
    GameObject::Destroy(&loader->gameObject());
    driver.StepFrame();
    loader = LoadImage::Ensure();
    EXPECT_EQ(LoadImage::path, "");
    Load(Avatar, image);
    driver.Http().Answer(LastRequest().id, 200, PngOf(8, 8), "image/png");
    driver.StepFrame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(FilesUnder(data.Path()).empty());
    // An empty folder followed by "/Image_Cache" would name a folder at the root of the file
    // system.
    EXPECT_FALSE(fs::exists("/Image_Cache"));
}
