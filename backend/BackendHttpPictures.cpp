// The profile-picture upload and the pictures the back end serves. An upload must come with the
// account's current session key, decode as a PNG or JPEG within the limits, and is stored under a
// random name of the server's choice; the answer is the client's `ReturnFromDB`.
#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/BackendHttpHandler.h"
#include "backend/PictureCheck.h"
#include "backend/SecureRandom.h"
#include "engine/Log.h"
#include "engine/json/Json.h"
#include "net/ReturnFromDB.h"

namespace fs = std::filesystem;

namespace {
constexpr size_t kNameBytes = 16;

BackendHttpResponse Answer(int status, bool success, std::string message, std::string userId = "",
                           std::string image = "") {
    ReturnFromDB answer;
    answer.success = success;
    answer.message = std::move(message);
    answer.data.userId = std::move(userId);
    answer.data.image = std::move(image);
    return BackendHttpResponses::Json(status, Json::Write(answer));
}

// The base64 text the client sends, line breaks allowed; none when it is not base64 or decodes to
// more than `limit` bytes.
std::optional<std::string> FromBase64(const std::string& text, size_t limit) {
    if (text.size() / 4 * 3 > limit + 3) return std::nullopt;
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          "\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > limit) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

// Written whole under a temporary name, then renamed, so a reader never gets half a picture.
bool WriteFile(const fs::path& path, const std::string& bytes) {
    const fs::path partial = path.string() + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            return false;
        }
    }
    // Served to every player: readable by all, written by the back end only.
    ::chmod(partial.c_str(), 0644);
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) fs::remove(partial, error);
    return !error;
}

const char* ContentTypeOf(std::string_view name) { return name.ends_with(".png") ? "image/png" : "image/jpeg"; }
}  // namespace

BackendHttpResponse BackendHttpHandler::Upload(const BackendHttpRequest& request, const Target& target) {
    const std::optional<HttpForm::Fields> form = FormOf(request, target);
    if (!form || form->count("UserId") == 0 || form->count("Image") == 0)
        return Answer(400, false, "The upload needs the fields UserId and Image.");
    const std::string& userId = form->at("UserId");
    const auto key = form->find("SessionKey");
    // Anyone may post any UserId: the account's current session key proves who uploads.
    const std::optional<Account> account = key == form->end() ? std::nullopt
                                                              : service_.SessionAccount(userId, key->second);
    if (!account) return Answer(403, false, "Please sign in again to change your picture.");
    const std::optional<std::string> bytes = FromBase64(form->at("Image"), settings_.MaxPictureBytes);
    if (!bytes) {
        return Answer(form->at("Image").size() / 4 * 3 > settings_.MaxPictureBytes ? 413 : 400, false,
                      "The picture must be a PNG or JPEG of at most " +
                          std::to_string(settings_.MaxPictureBytes >> 10) + " KiB.");
    }
    const std::optional<PictureCheck::Kind> kind = PictureCheck::Check(*bytes);
    if (!kind) return Answer(400, false, "This file is no PNG or JPEG picture that can be shown.");
    const fs::path folder = fs::path(settings_.PictureFolder) / UploadFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string name = SecureRandom::Token(kNameBytes) + "." + PictureCheck::Extension(*kind);
    if (error || !WriteFile(folder / name, *bytes)) {
        Log::Error("backend http: an uploaded picture could not be stored in ", folder.string());
        return Answer(500, false, "The picture could not be saved. Please try again.");
    }
    Log::Info("backend http: account ", account->Id, " uploaded a picture of ", bytes->size(), " bytes");
    return Answer(200, true, "Picture saved.", std::to_string(account->Id),
                  service_.PublicAddress() + BackendService::PicturePath + name);
}

BackendHttpResponse BackendHttpHandler::Picture(const std::string& folder, std::string_view name) {
    // A plain file name only: no folder, no "..", no escape; nothing outside the picture folder.
    if (!PictureCheck::IsFileName(name)) return BackendHttpResponses::Text(404, "Not found.");
    const fs::path path = fs::path(settings_.PictureFolder) / folder / std::string(name);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::is_regular_file(status)) return BackendHttpResponses::Text(404, "Not found.");
    const uintmax_t size = fs::file_size(path, error);
    if (error || size > settings_.MaxServedBytes) return BackendHttpResponses::Text(404, "Not found.");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return BackendHttpResponses::Text(500, "The picture cannot be read.");
    BackendHttpResponse response;
    response.ContentType = ContentTypeOf(name);
    // For HEAD too: the server sends the length and leaves the body out.
    response.Body = std::move(bytes);
    response.Cacheable = true;
    return response;
}
