/*
 * Takes a picture from the picker through the file read and the upload to the host's registration,
 * with the test playing the picture picker, the file read and the image server. A pick gives a
 * path, the path a file request, its bytes a JPEG form post, and the post's answer an address for
 * the host. RecordingHost keeps what reached it, which tells a success from a failure. The answers
 * have to be given in that order, with a frame after each before the result is checked.
 */
#include "media/ImagePicker.h"
#include "session/PlayerConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/Base64.h"
#include "engine/PictureHeader.h"
#include "engine/platform/FormBody.h"
#include "engine/ui/Text.h"
#include "media/ImagePickerHost.h"
#include "tests/media/MediaFixture.h"
#include "tests/support/FakePicturePicker.h"
#include "tests/support/MemorySettings.h"
#include "ui/GamePopup.h"

namespace {
// What the lobby would do, recorded.
struct RecordingHost : ImagePickerHost {
    void UpdateUserImage(const std::string& address) override { registered.push_back(address); }
    void ShowProfileStatus(const std::string& message, float delay) override { statuses.emplace_back(message, delay); }
    Image* ProfileImage() override { return profile; }

    Image* profile = nullptr;
    std::vector<std::string> registered;
    std::vector<std::pair<std::string, float>> statuses;
};

constexpr const char* Stored = "https://pics.example/uploads/avatar/42.jpg";

struct ImagePickerTest : MediaFixture {
    void SetUp() override {
        AppConfig::Current().imageServerAddress = "http://images.example:8080";
        ImagePicker::userId = "42";
        // userId and profileString are static and outlive the picker, so they are set anew for
        // each test.
        ImagePicker::profileString.clear();
        host.profile = MakeImage("UserProfile");
        GameObject* popupRoot = GameObject::Create("GamePopup");
        popups = popupRoot->AddComponent<GamePopup>();
        GameObject* progress = GameObject::Create("Progress", popupRoot);
        progress->SetActive(false);
        popups->ProgressDialog = progress;
        picker = GameObject::Create("ImagePicker")->AddComponent<ImagePicker>();
        picker->result = GameObject::Create("Result")->AddComponent<Text>();
        // Lets the picker start. It takes over the host's profile image, so host.profile has to be
        // set by this point.
        driver.StepFrame();
        pickedFile = data.File("sPiker.png");
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before a test picks it.
        std::ofstream(pickedFile, std::ios::binary) << PngOf(1024, 768, 0xFF2040FF);
    }

    bool ProgressShown() { return popups->ProgressDialog->ActiveSelf(); }
    // Picks `path` and answers the file read with what the file holds.
    void PickFile(const std::string& path) {
        picker->pickImage();
        ASSERT_TRUE(driver.Picker().Answer({path, "", nullptr}));
        driver.StepFrame();
    }
    void AnswerFileRead() {
        // The file request is answered by hand with the bytes on disk at that moment, so a test
        // that overwrites pickedFile changes what the picker receives.
        std::ifstream in(pickedFile, std::ios::binary);
        driver.Http().Answer(LastRequest().id, 200, std::string((std::istreambuf_iterator<char>(in)), {}));
        driver.StepFrame();
    }
    // Runs a whole upload up to the image server's answer.
    void UploadUntilAnswer() {
        // Returns with the post still open, so the caller decides how the server answers.
        PickFile(pickedFile);
        AnswerFileRead();
        ASSERT_EQ(LastRequest().request.method, "POST");
    }

    RecordingHost host;
    GamePopup* popups = nullptr;
    ImagePicker* picker = nullptr;
    std::string pickedFile;
};
}  // namespace

TEST_F(ImagePickerTest, StartingTakesTheHostsProfileImageAndSetsTheInstance) {
    EXPECT_EQ(ImagePicker::Instance, picker);
    EXPECT_EQ(picker->image.Get(), host.profile);
}

TEST_F(ImagePickerTest, PickedPictureIsSentAsBase64JpegInAFormAndTheStoredAddressRegistered) {
    // The session key goes into the form, so the player has to be saved before the upload is
    // built.
    PlayerDataModel player;
    player.UserID = "42";
    player.SessionKey = "k-42";
    PlayerConfig::SavePlayerData(player);
    picker->pickImage();
    ASSERT_EQ(driver.Picker().Requests().size(), 1u);
    const PicturePickRequest& asked = driver.Picker().Requests()[0];
    EXPECT_EQ(asked.title, "Pick Image");
    EXPECT_EQ(asked.outputFileName, "sPiker");
    EXPECT_EQ(asked.maxSize, 1024);
    driver.Picker().Answer({pickedFile, "", nullptr});
    driver.StepFrame();
    EXPECT_TRUE(ProgressShown());
    const HttpRequest& read = LastRequest().request;
    EXPECT_EQ(read.url, "file://" + pickedFile);
    EXPECT_TRUE(read.localFile);
    AnswerFileRead();

    // Width over height: 1024 / 768 = 1.3333.
    EXPECT_NEAR(driver.Settings().GetFloat("AspectRatio"), 1.3333f, 1e-4);
    ASSERT_TRUE(picker->savelocalImage);
    EXPECT_EQ(picker->savelocalImage->Width(), 1024);
    // The picked file is a PNG, so a JPEG here shows that it was encoded again before sending.
    const auto jpeg = Base64::Decode(ImagePicker::profileString);
    ASSERT_TRUE(jpeg);
    ASSERT_TRUE(PictureHeader::Read(*jpeg));
    EXPECT_EQ(PictureHeader::Read(*jpeg)->format, PictureFormat::Jpeg);

    const HttpRequest& upload = LastRequest().request;
    EXPECT_EQ(upload.method, "POST");
    EXPECT_EQ(upload.url, "http://images.example:8080/api/UpdateandSaveImagePath");
    EXPECT_EQ(upload.headers, (std::vector<std::pair<std::string, std::string>>{
                                  {"Content-Type", "application/x-www-form-urlencoded"}}));
    // The image server takes the picture for the account whose session key comes with it.
    EXPECT_EQ(upload.body, FormBody::Encode({{"UserId", "42"}, {"Image", ImagePicker::profileString}, {"SessionKey", "k-42"}}));
    EXPECT_EQ(upload.body.find('+'), std::string::npos);  // base64's "+" and "/" travel encoded
    EXPECT_TRUE(ProgressShown());

    driver.Http().Answer(LastRequest().id, 200,
                         std::string(R"({"success":true,"message":"saved","data":{"userId":"42","image":")") + Stored +
                             R"("}})");
    driver.StepFrame();
    EXPECT_EQ(host.registered, std::vector<std::string>{Stored});
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].first, "Profile updated successfully.");
    EXPECT_EQ(host.statuses[0].second, 3.f);
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(picker->returnFromDB.success);
    EXPECT_EQ(picker->returnFromDB.data.image, Stored);
}

TEST_F(ImagePickerTest, FailedUploadsShowTheFailureAndRegisterNothing) {
    struct Case {
        const char* name;
        std::optional<long> status;  // none: no answer
        std::string body;
    };
    // The success flag alone does not decide: "server error" carries success true under status
    // 500, "no address" and "local address" claim success without a web address to register, and
    // "wrong kind" has a string where a boolean belongs.
    const Case cases[] = {
        {"refused", 200, R"({"success":false,"message":"too big","data":{"userId":"42","image":""}})"},
        {"no connection", std::nullopt, ""},
        {"html page", 200, "<html>Server Error</html>"},
        {"server error", 500, R"({"success":true,"data":{"image":"https://pics.example/a.jpg"}})"},
        {"no address", 200, R"({"success":true,"message":"","data":{"userId":"42","image":""}})"},
        {"local address", 200, R"({"success":true,"data":{"image":"file:///etc/passwd"}})"},
        {"wrong kind", 200, R"({"success":"yes"})"},
    };
    for (const auto& c : cases) {
        // Cleared so that each pass expects exactly one status. host.registered is left alone, so
        // it has to stay empty over the whole loop.
        host.statuses.clear();
        UploadUntilAnswer();
        if (c.status) {
            driver.Http().Answer(LastRequest().id, *c.status, c.body);
        } else {
            driver.Http().Fail(LastRequest().id);
        }
        driver.StepFrame();
        EXPECT_TRUE(host.registered.empty()) << c.name;
        ASSERT_EQ(host.statuses.size(), 1u) << c.name;
        EXPECT_EQ(host.statuses[0].first, "Profile update failed!") << c.name;
        EXPECT_EQ(host.statuses[0].second, 3.f) << c.name;
        EXPECT_FALSE(ProgressShown()) << c.name;
    }
}

TEST_F(ImagePickerTest, PickerFailureIsToldInTheResultTextAndNothingStarts) {
    picker->pickImage();
    // A pick answer holds a path, an error and a picture; here just the error is set. Its text
    // goes to result, and the host hears nothing.
    driver.Picker().Answer({"", "cancelled", nullptr});
    driver.StepFrame();
    EXPECT_EQ(picker->result->text, "cancelled");
    EXPECT_TRUE(driver.Http().Requests().empty());
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(host.statuses.empty());
}

TEST_F(ImagePickerTest, PictureHandedOverDirectlyIsShownAndNotUploaded) {
    auto picture = Picture::Filled(30, 20, 0xFF00FF00);
    picker->pickImage();
    driver.Picker().Answer({"", "", picture});
    driver.StepFrame();
    // Compares pointers: the very picture handed over is shown, not a copy.
    EXPECT_EQ(host.profile->ShownPicture(), picture.get());
    EXPECT_TRUE(driver.Http().Requests().empty());
}

TEST_F(ImagePickerTest, UnreadablePickedFileStopsTheProgressAndSendsNothing) {
    PickFile(data.File("gone.png"));  // no such file
    EXPECT_TRUE(driver.Http().Requests().empty());
    EXPECT_FALSE(ProgressShown());

    std::ofstream(pickedFile, std::ios::binary | std::ios::trunc) << "not a picture";
    PickFile(pickedFile);
    AnswerFileRead();
    // The missing file sent nothing, so this read is the first request, and the failed read below
    // makes two. A post would raise the count.
    ASSERT_EQ(driver.Http().Requests().size(), 1u);  // the file read only
    EXPECT_FALSE(ProgressShown());

    PickFile(pickedFile);
    driver.Http().Fail(LastRequest().id, "permission denied");
    driver.StepFrame();
    EXPECT_EQ(driver.Http().Requests().size(), 2u);
    EXPECT_FALSE(ProgressShown());
    // Unlike a failed upload, a picture that cannot be read ends without a status for the host.
    EXPECT_TRUE(host.statuses.empty());
}

TEST_F(ImagePickerTest, ImageServerAddressThatIsNotWebFailsWithoutARequest) {
    // The file read still goes ahead; the address is refused when the upload is due, so the
    // failure is reported without a server answer.
    AppConfig::Current().imageServerAddress = "file://";
    PickFile(pickedFile);
    AnswerFileRead();
    EXPECT_EQ(driver.Http().Requests().size(), 1u);
    ASSERT_EQ(host.statuses.size(), 1u);
    EXPECT_EQ(host.statuses[0].first, "Profile update failed!");
}

TEST_F(ImagePickerTest, PickerGoneBeforeTheAnswerLeavesEverythingAlone) {
    UploadUntilAnswer();
    // Destroyed while the post is open; the frame lets that take effect before the answer comes.
    GameObject::Destroy(&picker->gameObject());
    driver.StepFrame();
    // This answer would register the address if the picker were alive, so the empty list shows
    // that a late answer is dropped.
    driver.Http().Answer(LastRequest().id, 200, std::string(R"({"success":true,"data":{"image":")") + Stored + "\"}}");
    driver.StepFrame();
    EXPECT_TRUE(host.registered.empty());
    EXPECT_EQ(ImagePicker::Instance, nullptr);
}
