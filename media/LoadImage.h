#pragma once
// The picture cache: avatars downloaded once and kept as PNG files in the data folder, shown from
// the file from then on. One loader, kept across screen changes.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

class Image;
class Picture;
struct HttpResponse;

class LoadImage : public Component {
public:
    static LoadImage* Instance;
    // The cache folder: the data folder + "/Image_Cache"; "" while no data folder is set, and then
    // nothing is written.
    static std::string path;
    // Pictures downloaded in this run, by address; the first stays.
    static std::map<std::string, std::shared_ptr<const Picture>> cacheSprite;

    // A larger answer or cache file is refused.
    static constexpr size_t MaxPictureBytes = size_t{8} << 20;

    // The loader, made (kept across screen changes) when there is none.
    static LoadImage* Ensure();

    void Awake() override;
    void OnDestroy() override;

    // Shows the picture at `address` in `image`, from the cache file when there is one (then
    // `callback` is not called), else downloaded: `callback(true)` once it is shown, and the file
    // written; `callback(false)` on a failed download, an answer other than 200 with a PNG or JPEG
    // type, or a body that does not decode, leaving `image` as it was. An empty address does
    // nothing; one that is not http or https is refused like a failed download. `callback` may be
    // empty; an image destroyed meanwhile is left alone.
    void loadImage(const std::string& address, Image* image, std::function<void(bool)> callback = nullptr);

private:
    void Downloaded(const std::string& address, const Ref<Image>& image, const std::function<void(bool)>& callback,
                    const HttpResponse& response);
    // The cached picture of `file`, or nothing when there is none that decodes (a bad file goes).
    static std::shared_ptr<const Picture> ReadCacheFile(const std::string& file);
    static void WriteCacheFile(const std::string& file, const Picture& picture);
};
