/*
 * Takes a picked picture from the device to the image server through a chain of callbacks:
 * pickImage, Picked, FileLoaded, Uploaded. The file is read, converted to JPEG and posted with the
 * user id and session key, and the address in the answer goes to the current ImagePickerHost. The
 * progress dialog opens once Picked has a path, so each way out after that has to close it,
 * directly or through Report.
 */
#include "media/ImagePicker.h"

#include <filesystem>
#include <optional>

#include "engine/Base64.h"
#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/json/Json.h"
#include "engine/platform/FormBody.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PicturePicker.h"
#include "engine/platform/StoredSettings.h"
#include "engine/platform/WebAddress.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "media/ImagePickerHost.h"
#include "session/PlayerConfig.h"
#include "settings/AppConfig.h"
#include "ui/GamePopup.h"

ImagePicker* ImagePicker::Instance = nullptr;
// Read when the upload is built, after the file has loaded, so it has to be set by then.
std::string ImagePicker::userId;
std::string ImagePicker::profileString;

namespace {
// The file:// address of an absolute path, each part percent-encoded.
std::string FileAddress(const std::string& path) {
    std::string address = "file://";
    size_t start = 0;
    // Slashes stay as they are and only the parts between them are encoded: "/a b/c.png" ends as
    // "/a%20b/c.png" after the scheme. A path ending in a slash gets one last empty part, and then
    // the loop stops.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        address += FormBody::PercentEncode(std::string_view(path).substr(start, slash - start));
        if (slash < path.size()) address += '/';
        start = slash + 1;
    }
    return address;
}

void StartProgress() {
    if (GamePopup* popup = GamePopup::Instance()) popup->StartProgress();
}

void StopProgress() {
    if (GamePopup* popup = GamePopup::Instance()) popup->StopProgress();
}
}  // namespace

void ImagePicker::Awake() { Instance = this; }

void ImagePicker::Start() {
    if (ImagePickerHost* host = ImagePickerHost::Current()) image = host->ProfileImage();
}

void ImagePicker::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ImagePicker::pickImage() {
    PicturePicker* picker = Engine::Current().Picker();
    if (!picker) {
        // Goes through Picked so that a missing picker is logged and shown like any failure the
        // picker reports.
        Picked(PicturePickAnswer{"", "this device has no picture picker", nullptr});
        return;
    }
    picker->Pick(PicturePickRequest{}, Bind(this, &ImagePicker::Picked));
}

// The order decides: a failure text comes first, then a ready picture, which is shown and ends the
// matter, and then a path to load. With none of them, nothing happens.
void ImagePicker::Picked(const PicturePickAnswer& answer) {
    if (!answer.failure.empty()) {
        Log::Info("picture picker: ", answer.failure);
        if (Text* text = result.Get()) text->text = answer.failure;
        return;
    }
    if (answer.picture) {
        if (Image* shown = image.Get()) shown->ShowPicture(answer.picture);
        return;
    }
    if (answer.path.empty()) return;
    StartProgress();
    // Given an error_code, is_regular_file answers false for a path it can't examine instead of
    // throwing.
    std::error_code error;
    // Only a plain file: reading a device or a pipe could wait for ever.
    if (!std::filesystem::path(answer.path).is_absolute() || !std::filesystem::is_regular_file(answer.path, error)) {
        Log::Warning("picture picker: ", answer.path, " is no file that can be read");
        StopProgress();
        return;
    }
    HttpRequest request;
    request.url = FileAddress(answer.path);
    request.localFile = true;
    request.maxBodyBytes = MaxFileBytes;
    Engine::Current().Http().Send(std::move(request), Bind(this, &ImagePicker::FileLoaded));
}

// Each step runs only if the one before gave a result, so the single test of reloaded also covers
// jpeg, which is dereferenced further down. Decoding the new JPEG again makes savelocalImage and
// the aspect ratio match the bytes that are uploaded.
void ImagePicker::FileLoaded(const HttpResponse& response) {
    auto picked = response.transferred ? Picture::Decode(response.body) : nullptr;
    auto jpeg = picked ? picked->EncodeJpeg() : std::nullopt;
    auto reloaded = jpeg ? Picture::Decode(*jpeg) : nullptr;
    if (!reloaded) {
        Log::Warning("picture upload: the picked file gives no picture", response.error.empty() ? "" : ": ",
                     response.error);
        StopProgress();
        return;
    }
    savelocalImage = reloaded;
    StoredSettings& settings = Engine::Current().Settings();
    // Converted before dividing, as whole-number division would turn 1200 by 800 into 1 and not
    // 1.5. The ratio is saved before the upload, so it stays even if that fails.
    settings.SetFloat(KEY_AspectRatio, static_cast<float>(reloaded->Width()) / static_cast<float>(reloaded->Height()));
    settings.Save();
    profileString = Base64::Encode(*jpeg);

    const std::string address = AppConfig::Current().imageServerAddress + UploadPath;
    if (!WebAddress::IsWebAddress(address)) {
        Log::Warning("picture upload: the image server's address is not http or https: ", address);
        Report(false);
        return;
    }
    HttpRequest request;
    request.method = "POST";
    request.url = address;
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // The image server takes a picture for an account only with that account's session key.
    const std::optional<PlayerDataModel> player = PlayerConfig::GetPlayerData();
    // Base64 text can hold +, / and =, which have meanings of their own in a form body, so the
    // fields go through the encoder.
    request.body = FormBody::Encode(
        {{"UserId", userId}, {"Image", profileString}, {"SessionKey", player ? player->SessionKey : ""}});
    Engine::Current().Http().Send(std::move(request), Bind(this, &ImagePicker::Uploaded));
}

void ImagePicker::Uploaded(const HttpResponse& response) {
    if (!response.transferred) {
        Log::Warning("picture upload: ", response.error);
        Report(false);
        return;
    }
    // Only a 2xx body is parsed; a 404, for example, gives nullopt whatever its body holds and is
    // reported as a failure.
    auto answer = response.status >= 200 && response.status < 300 ? Json::Read<ReturnFromDB>(response.body)
                                                                  : std::nullopt;
    if (!answer) {
        Log::Warning("picture upload: the image server answered ", response.status, " with no upload answer");
        Report(false);
        return;
    }
    returnFromDB = *answer;
    // A success without a picture address would register an empty or foreign picture.
    const bool stored = answer->success && WebAddress::IsWebAddress(answer->data.image);
    if (answer->success && !stored) Log::Warning("picture upload: the answer names no picture address");
    // Closes the dialog for both outcomes before the host is given the new address.
    Report(stored);
    if (!stored) return;
    if (ImagePickerHost* host = ImagePickerHost::Current()) host->UpdateUserImage(answer->data.image);
}

void ImagePicker::Report(bool success) {
    // Done before looking for a host, so the dialog closes even when the lobby is gone.
    StopProgress();
    if (ImagePickerHost* host = ImagePickerHost::Current()) {
        host->ShowProfileStatus(success ? ProfileUpdated : ProfileUpdateFailed, StatusSeconds);
    }
}
