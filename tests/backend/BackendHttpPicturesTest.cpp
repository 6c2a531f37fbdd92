// The profile-picture upload and the pictures the back end serves, over a loopback socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/PictureCheck.h"
#include "engine/json/Json.h"
#include "net/ReturnFromDB.h"
#include "net/WebRpcConstants.h"
#include "tests/backend/BackendHttpTestBed.h"
#include "tests/backend/TestPictures.h"

namespace {
using Form = std::map<std::string, std::string>;
namespace fs = std::filesystem;

// The members depend on their order: `bed` is built first because the initialiser of `user` signs
// a guest in through it.
struct Uploader {
    BackendHttpTestBed bed;
    JsonUtils::UserPojo user = bed.backend.SignInGuest();

    // The complete, acceptable form for this guest. The refusal tests start from it and change one
    // field each, so a refusal can be traced to that field.
    Form Upload(const std::string& bytes) const {
        return {{"UserId", *user.UserId}, {"SessionKey", *user.SessionKey}, {"Image", TestPictures::Base64(bytes)}};
    }
};

// The optional is empty when the body can't be read as a ReturnFromDB, so callers assert on it
// before they look inside.
std::optional<ReturnFromDB> AnswerOf(const HttpReply& reply) {
    return Json::Read<ReturnFromDB>(reply.Body);
}

TEST(BackendHttpUpload, AJpegOrPngIsStoredUnderARandomNameAndServedBack) {
    Uploader up;
    for (const std::string& picture : {TestPictures::Jpeg(40, 30), TestPictures::Png(16, 16)}) {
        const HttpReply reply = up.bed.Post("/api/UpdateandSaveImagePath", up.Upload(picture));
        ASSERT_EQ(reply.Status, 200) << reply.Body;
        const auto answer = AnswerOf(reply);
        ASSERT_TRUE(answer) << reply.Body;
        EXPECT_TRUE(answer->success);
        EXPECT_EQ(answer->data.userId, *up.user.UserId);
        const std::string prefix = std::string(BackendServiceTestBed::PublicAddress) + "/uploads/avatar/";
        // `rfind` with position 0 only tries the very start of the string, so this asks whether
        // the address begins with the prefix.
        ASSERT_EQ(answer->data.image.rfind(prefix, 0), 0u) << answer->data.image;
        const std::string name = answer->data.image.substr(prefix.size());
        // Each of the 16 bytes takes two characters, which makes 32, and the other 4 are a dot and
        // three letters. A name ending in ".jpeg" would fail here.
        EXPECT_EQ(name.size(), 32 + 4) << "a random name of 16 bytes and the kind's extension";

        // Only the name is taken from the answer: the address in it is the bed's fixed public one,
        // while the server really listens on a loopback port.
        const HttpReply served = up.bed.Get("/uploads/avatar/" + name);
        EXPECT_EQ(served.Status, 200);
        // 0x89 is the first byte of the PNG signature and a JPEG starts with 0xFF, so one byte
        // tells which of the two pictures this round uploaded.
        EXPECT_EQ(served.Header("Content-Type"), picture[0] == '\x89' ? "image/png" : "image/jpeg");
        EXPECT_EQ(served.Body, picture);

        // The address is one the profile picture may be set to.
        const BackendAnswer set = up.bed.backend.Call(WebRpcConstants::UPDATE_USER_IMAGE,
                                                      {{"UserId", *up.user.UserId}, {"PicUrl", answer->data.image}},
                                                      up.bed.backend.IdOf(up.user));
        EXPECT_EQ(set.ReturnCode, 0) << set.Answer;
    }
    // Both uploads came from the same guest, so the second one, even once set as the profile
    // picture, leaves the first file in place.
    EXPECT_EQ(up.bed.UploadCount(), 2u);
}

TEST(BackendHttpUpload, AnUploadIsRefusedWithoutTheSessionKeyOrAPicture) {
    Uploader up;
    const std::string jpeg = TestPictures::Jpeg(40, 30);
    std::string cut = jpeg.substr(0, jpeg.size() / 2);
    // The PNG signature takes 8 bytes and the IHDR chunk 25, so 40 bytes hold a whole header with
    // its size and 7 bytes of the next chunk, but no complete image data.
    std::string pngHeaderOnly = TestPictures::Png(8, 8).substr(0, 40);
    struct Case {
        const char* what;
        Form form;
        int status;
    };
    const Form good = up.Upload(jpeg);
    // Both helpers work on a copy, so `good` stays whole and the cases don't affect one another.
    const auto with = [&](const std::string& field, const std::string& value) {
        Form form = good;
        form[field] = value;
        return form;
    };
    const auto without = [&](const std::string& field) {
        Form form = good;
        form.erase(field);
        return form;
    };
    // The form size picks the status in the last case: 20 KiB of 'x' is over the bed's 16 KiB
    // picture limit, yet its base64 is about 27 KiB and fits the 64 KiB body limit. The bytes are
    // no picture either, so 413 instead of 400 shows that the size is judged before the content.
    // The html case carries the three bytes a JPEG starts with, so a check of the signature alone
    // would let it through.
    const std::vector<Case> cases = {
        {"no session key", without("SessionKey"), 403},
        {"another key", with("SessionKey", std::string(64, '0')), 403},
        {"another account", with("UserId", "999"), 403},
        {"no picture", without("Image"), 400},
        {"text", with("Image", TestPictures::Base64("<svg onload=alert(1)></svg>")), 400},
        {"html named as a jpeg", with("Image", TestPictures::Base64("\xff\xd8\xff<html>")), 400},
        {"a cut jpeg", with("Image", TestPictures::Base64(cut)), 400},
        {"a png's header only", with("Image", TestPictures::Base64(pngHeaderOnly)), 400},
        {"no base64", with("Image", "not base64 at all!"), 400},
        {"wider than the limit", with("Image", TestPictures::Base64(TestPictures::Png(PictureCheck::MaxSide + 1, 1))),
         400},
        {"too large", with("Image", TestPictures::Base64(std::string(20u << 10, 'x'))), 413},
    };
    for (const Case& refused : cases) {
        const HttpReply reply = up.bed.Post("/api/UpdateandSaveImagePath", refused.form);
        EXPECT_EQ(reply.Status, refused.status) << refused.what;
        const auto answer = AnswerOf(reply);
        // A refusal has to carry a readable answer too, not just a status, and its image address
        // stays empty.
        ASSERT_TRUE(answer) << refused.what << ": " << reply.Body;
        EXPECT_FALSE(answer->success) << refused.what;
        EXPECT_TRUE(answer->data.image.empty()) << refused.what;
    }
    EXPECT_EQ(up.bed.UploadCount(), 0u) << "nothing refused is stored";
}

TEST(BackendHttpPictures, TheCatalogueIsServedAsPngs) {
    BackendHttpTestBed bed;
    for (const std::string& file : bed.backend.service->AvatarFiles()) {
        const HttpReply reply = bed.Get("/avatars/" + file);
        ASSERT_EQ(reply.Status, 200) << file;
        EXPECT_EQ(reply.Header("Content-Type"), "image/png");
        // The eight bytes are the full PNG signature, so the content is checked and not just the
        // stated type.
        EXPECT_EQ(reply.Body.substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
    const std::string file = bed.backend.service->AvatarFiles().front();
    // The `true` tells the client to expect no body. Without it, Read would wait for as many bytes
    // as Content-Length states, and a HEAD response never sends them.
    const HttpReply head =
        bed.Send("HEAD /avatars/" + file + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", true);
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(std::stoul(head.Header("Content-Length")), fs::file_size(fs::path(bed.pictureFolder) / "avatars" / file));
}

TEST(BackendHttpPictures, NothingOutsideThePictureFoldersIsServed) {
    BackendHttpTestBed bed;
    // A file beside the pictures, and a link to it planted among them.
    std::ofstream(fs::path(bed.pictureFolder) / "secret.png") << "secret";
    // No upload has run in this test, so the folder is made by hand; the link below can't be
    // created without it.
    fs::create_directories(fs::path(bed.pictureFolder) / "uploads" / "avatar");
    fs::create_symlink(bed.backend.dir.File("backend.db"),
                       fs::path(bed.pictureFolder) / "uploads" / "avatar" / "db.png");
    // The raw client sends each target as written, so the dots and escapes reach the server
    // unresolved. "/avatars/../secret.png" would resolve to the planted file, and "%2f" and
    // "%2e%2e" are the same path in escaped form. The "db.png" entry has an ordinary picture name,
    // so only its being a link sets it apart.
    for (const char* target :
         {"/avatars/../secret.png", "/avatars/..%2fsecret.png", "/avatars/%2e%2e/secret.png",
          "/uploads/avatar/../../backend.db", "/uploads/avatar/db.png", "/avatars//etc/passwd", "/avatars/",
          "/avatars/.png", "/avatars/x.svg", "/avatars/poker-1.png/", "/avatars/poker-1.png%00.txt",
          "/uploads/avatar/missing.jpg", "/uploads/secret.png", "/secret.png"}) {
        const HttpReply reply = bed.Get(target);
        EXPECT_EQ(reply.Status, 404) << target;
        // A SQLite database file begins with the text "SQLite format 3", so finding that word
        // would mean the link had been followed.
        EXPECT_EQ(reply.Body.find("SQLite"), std::string::npos) << target;
    }
}
}  // namespace
