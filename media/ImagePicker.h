#pragma once
// The profile-picture upload: the player picks a picture on the device, it goes to the image
// server as base64 JPEG in a form post, and the address the server stored it at becomes the
// player's picture through the lobby (ImagePickerHost). One picker, on the lobby screen.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "net/ReturnFromDB.h"

class Image;
class Picture;
class Text;
struct HttpResponse;
struct PicturePickAnswer;

class ImagePicker : public Component {
public:
    static constexpr const char* UploadPath = "/api/UpdateandSaveImagePath";
    static constexpr const char* KEY_AspectRatio = "AspectRatio";
    static constexpr const char* ProfileUpdated = "Profile updated successfully.";
    static constexpr const char* ProfileUpdateFailed = "Profile update failed!";
    static constexpr float StatusSeconds = 3.f;
    // A picked file larger than this is not read.
    static constexpr size_t MaxFileBytes = size_t{32} << 20;

    static ImagePicker* Instance;
    // The player's user id, set by the lobby.
    static std::string userId;
    // The base64 JPEG of the last picture picked.
    static std::string profileString;

    Ref<Image> image;  // the lobby's profile picture, taken from the host when the picker starts
    Ref<Text> result;  // where a picker failure is told, when set
    std::shared_ptr<const Picture> savelocalImage;
    ReturnFromDB returnFromDB;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Opens the device's picture picker and uploads what it answers.
    void pickImage();

private:
    void Picked(const PicturePickAnswer& answer);
    void FileLoaded(const HttpResponse& response);
    void Uploaded(const HttpResponse& response);
    // Stops the progress dialog and tells the outcome in the lobby's status strip.
    void Report(bool success);
};
