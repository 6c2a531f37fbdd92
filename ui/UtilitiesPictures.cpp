/*
 * Fetches pictures over HTTP and delivers them to images or callbacks. Each public function turns
 * away empty and non-web addresses, then gives Download a completion lambda that receives a
 * decoded picture or nullptr. Target images travel in the lambdas as Ref and are resolved only
 * when the answer comes, so the raw pointers are not kept across the request.
 */
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/WebAddress.h"
#include "engine/ui/Image.h"
#include "ui/Utilities.h"

namespace {
// GETs `address` and hands over the picture it answers with, or nullptr.
void Download(const std::string& address, std::function<void(std::shared_ptr<const Picture>)> done) {
    HttpRequest request;
    request.url = address;
    request.maxBodyBytes = Utilities::MaxPictureBytes;
    // The lambda owns its copies of the address and callback, so it does not depend on this
    // function's locals when the response comes.
    Engine::Current().Http().Send(std::move(request), [address, done = std::move(done)](const HttpResponse& response) {
        // Only 200 to 299 goes on to decoding. The log shows the status if an answer came,
        // otherwise the transfer error.
        if (!response.transferred || response.status < 200 || response.status >= 300) {
            Log::Warning("picture download: ", address, ": ",
                         response.transferred ? "answered " + std::to_string(response.status) : response.error);
            done(nullptr);
            return;
        }
        // A null result from Decode reaches the receiver just as a failed request does, so one
        // null test covers both.
        done(Picture::Decode(response.body));
    });
}

bool Refused(const std::string& address) {
    if (WebAddress::IsWebAddress(address)) return false;
    Log::Warning("picture download: not an http or https address: ", address);
    return true;
}
}  // namespace

void Utilities::SetImageFromURL(const std::string& address, Image* image) {
    // Empty is tested before Refused, which keeps an unset address out of the log.
    if (address.empty() || Refused(address)) return;
    Download(address, [image = Ref<Image>(image)](std::shared_ptr<const Picture> picture) {
        if (Image* shown = image.Get(); shown && picture) shown->ShowPicture(std::move(picture));
    });
}

void Utilities::DownloadTexture2DWithURL(const std::string& address, PictureArrived success, PictureFailed failure) {
    if (address.empty() || Refused(address)) {
        // Called before this function returns, unlike the failure after a download. Either
        // callback may be empty; the test matters because calling an empty std::function throws.
        if (failure) failure("url not correct");
        return;
    }
    Download(address, [address, success = std::move(success),
                       failure = std::move(failure)](std::shared_ptr<const Picture> picture) {
        if (!picture) {
            if (failure) failure("texture not loaded");
            return;
        }
        // The address goes back with the picture, so one callback can serve several downloads.
        if (success) success(std::move(picture), address);
    });
}

void Utilities::DownloadProfile(const std::string& address, Image* profile, Image* settings) {
    if (address.empty() || Refused(address)) return;
    Download(address,
             [profile = Ref<Image>(profile), settings = Ref<Image>(settings)](std::shared_ptr<const Picture> picture) {
                 // A missing picture and an unsuccessful crop both end as null, and then both
                 // images keep what they show.
                 auto square = picture ? picture->Crop(0, 0, ProfileSquare, ProfileSquare) : nullptr;
                 if (!square) return;
                 // Passed by copy rather than moved, because the second image needs the same
                 // square.
                 if (Image* first = profile.Get()) first->ShowPicture(square);
                 if (Image* second = settings.Get()) second->ShowPicture(square);
             });
}
