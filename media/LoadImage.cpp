/*
 * Shows the picture of a web address, from a file in the cache folder if there is one and
 * otherwise by download. loadImage looks for the file and sends the request; Downloaded checks the
 * answer, shows the picture, puts it in cacheSprite and stores it as PNG for the next time. One
 * object kept across scenes does this work, and its Awake sets the cache path, so that has to run
 * before loadImage.
 */
#include "media/LoadImage.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Bind.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/RandomHex.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/PrivateFiles.h"
#include "engine/platform/WebAddress.h"
#include "engine/ui/Image.h"
#include "media/ImageCacheFile.h"
#include "media/PictureContentType.h"
#include "settings/AppConfig.h"

LoadImage* LoadImage::Instance = nullptr;
std::string LoadImage::path;
std::map<std::string, std::shared_ptr<const Picture>> LoadImage::cacheSprite;

namespace {
// A fresh query each time, so that no cache between here and the server answers the first download.
std::string FreshQuery(const std::string& address) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> number(1, 999999999);
    // An address with a query of its own takes the number as one more parameter.
    return address + (address.find('?') == std::string::npos ? "?t=" : "&t=") + std::to_string(number(random));
}
}  // namespace

LoadImage* LoadImage::Ensure() {
    if (Instance) return Instance;
    GameObject* object = GameObject::Create("LoadImage");
    // Awake sets Instance, so the return below counts on AddComponent running it at once.
    object->AddComponent<LoadImage>();
    return Instance;
}

void LoadImage::Awake() {
    if (Instance && Instance != this) {
        GameObject::Destroy(&gameObject());  // one loader across scenes: the newcomer goes
        return;
    }
    Instance = this;
    GameObject::DontDestroyOnLoad(&gameObject());
    const std::string& data = AppConfig::Current().dataFolder;
    // With no data folder, path stays empty, which turns off reading and writing of cache files
    // while downloads go on.
    path = data.empty() ? std::string() : data + "/Image_Cache";
}

void LoadImage::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// The callback hears the outcome of a download, or false for an address that isn't http or https.
// An empty address and a picture found in the cache folder return without calling it.
void LoadImage::loadImage(const std::string& address, Image* image, std::function<void(bool)> callback) {
    if (address.empty()) return;
    if (!WebAddress::IsWebAddress(address)) {
        Log::Warning("picture cache: not an http or https address: ", address);
        if (callback) callback(false);
        return;
    }
    const std::string file = path.empty() ? std::string() : ImageCacheFile::Path(path, address);
    if (!file.empty()) {
        if (auto cached = ReadCacheFile(file)) {
            if (image) image->ShowPicture(std::move(cached));
            return;
        }
    }
    HttpRequest request;
    // Only the request carries the random number. The file name comes from the plain address;
    // otherwise the next call would not find the file.
    request.url = FreshQuery(address);
    request.maxBodyBytes = MaxPictureBytes;
    // The image is held as a Ref because it may be gone when the answer arrives; Downloaded then
    // still caches the picture.
    Engine::Current().Http().Send(std::move(request), Bind(this, [this, address, image = Ref<Image>(image),
                                                                  callback](const HttpResponse& response) {
                                      Downloaded(address, image, callback, response);
                                  }));
}

void LoadImage::Downloaded(const std::string& address, const Ref<Image>& image,
                           const std::function<void(bool)>& callback, const HttpResponse& response) {
    auto fail = [&](const std::string& why) {
        Log::Warning("picture cache: ", address, ": ", why);
        if (callback) callback(false);
    };
    if (!response.transferred) return fail(response.error);
    if (response.status != 200) return fail("answered " + std::to_string(response.status));
    if (!PictureContentType::IsPngOrJpeg(response.contentType)) return fail("answered a " + response.contentType);
    auto picture = Picture::Decode(response.body);
    if (!picture) return fail("the answer is no picture");
    if (Image* shown = image.Get()) shown->ShowPicture(picture);
    cacheSprite.emplace(address, picture);
    // Success is told before the disk is touched, so a cache that can't be written doesn't count
    // as a failed picture.
    if (callback) callback(true);
    if (path.empty() || !PrivateFiles::CreateFolder(path)) return;
    WriteCacheFile(ImageCacheFile::Path(path, address), *picture);
}

std::shared_ptr<const Picture> LoadImage::ReadCacheFile(const std::string& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return nullptr;
    const auto size = std::filesystem::file_size(file, error);
    std::shared_ptr<const Picture> picture;
    // The size is checked before reading, so an oversized file isn't loaded into memory; picture
    // stays null and the file is removed below.
    if (!error && size <= MaxPictureBytes) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        picture = Picture::Decode(bytes.str());
    }
    if (!picture) {
        // A file that cannot be shown would hide the picture for ever: it goes, and the next
        // request downloads the picture again.
        Log::Warning("picture cache: ", file, " is no picture; it is removed");
        std::filesystem::remove(file, error);
    }
    return picture;
}

void LoadImage::WriteCacheFile(const std::string& file, const Picture& picture) {
    const auto png = picture.EncodePng(PictureChannels::Rgb);
    if (!png) return;
    // Written aside and renamed, so that a reader never finds half a file.
    const std::string partial = file + ".part-" + RandomHex(4);
    {
        // The enclosing block closes the stream, which flushes it, before the rename.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(png->data(), static_cast<std::streamsize>(png->size()));
        if (!out) {
            Log::Warning("picture cache: cannot write ", partial);
            out.close();
            std::error_code error;
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    // The new file couldn't be put in place, so the partial one is removed and not left in the
    // folder.
    if (error) {
        Log::Warning("picture cache: cannot write ", file, ": ", error.message());
        std::filesystem::remove(partial, error);
    }
}
