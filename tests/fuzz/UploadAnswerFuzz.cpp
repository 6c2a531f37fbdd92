// The image server's answer to a picture upload, as arbitrary bytes with an arbitrary status or a
// lost connection: the upload must end every time with one status line and its progress stopped,
// and register a picture only for a successful answer that names a web address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/json/Json.h"
#include "engine/platform/WebAddress.h"
#include "engine/ui/Image.h"
#include "media/ImagePicker.h"
#include "media/ImagePickerHost.h"
#include "settings/AppConfig.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakePicturePicker.h"
#include "tests/support/HeadlessDriver.h"
#include "ui/GamePopup.h"

namespace {
// Records what the upload reports so that each input can be checked. With no profile image to hand
// out, the upload has to manage without one.
struct Host : ImagePickerHost {
    void UpdateUserImage(const std::string& address) override { registered.push_back(address); }
    void ShowProfileStatus(const std::string& message, float) override { statuses.push_back(message); }
    Image* ProfileImage() override { return nullptr; }
    std::vector<std::string> registered;
    std::vector<std::string> statuses;
};

// Built once and shared by all inputs. The driver is the first member, so it is constructed before
// the others and destroyed after them.
struct Bench {
    Bench() {
        Log::SetMinimumLevel(LogLevel::Error);
        AppConfig::Current().imageServerAddress = "http://127.0.0.1:1";
        char folder[] = "/tmp/upload-fuzz-XXXXXX";
        // mkdtemp writes the final name over the X characters, which is why folder is a writable
        // array.
        if (!mkdtemp(folder)) std::abort();
        file = std::string(folder) + "/sPiker.png";
        // The temporary stream closes at the end of this statement, so the whole picture is on
        // disk before it is read.
        std::ofstream(file, std::ios::binary) << *Picture::Filled(2, 2, 0xFF336699)->EncodePng();
        GameObject* root = GameObject::Create("GamePopup");
        popups = root->AddComponent<GamePopup>();
        popups->ProgressDialog = GameObject::Create("Progress", root);
        picker = GameObject::Create("ImagePicker")->AddComponent<ImagePicker>();
        driver.StepFrame();
    }

    HeadlessDriver driver;
    Host host;
    GamePopup* popups = nullptr;
    ImagePicker* picker = nullptr;
    std::string file;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench bench;
    if (size == 0) return 0;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The bench outlives the input, so entries left from the previous one would break the count of
    // exactly one status below.
    bench.host.registered.clear();
    bench.host.statuses.clear();

    bench.picker->pickImage();
    bench.driver.Picker().Answer({bench.file, "", nullptr});
    bench.driver.StepFrame();
    std::ifstream in(bench.file, std::ios::binary);
    auto& http = bench.driver.Http();
    // The first request is answered with the picked file's own bytes; the upload is expected only
    // after the next frame.
    http.Answer(http.Requests().back().id, 200, std::string((std::istreambuf_iterator<char>(in)), {}));
    bench.driver.StepFrame();
    // The fuzzed answer goes to the latest request, so that must be the upload itself.
    if (http.Requests().back().request.method != "POST") std::abort();

    // The first byte picks the outcome: 10 gives status 200, 220 gives 500, and 255 gives 0, a
    // lost connection. 200 of the 256 values give success, so the body usually matters.
    const long status = data[0] < 200 ? 200 : data[0] < 250 ? 500 : 0;
    if (status) {
        http.Answer(http.Requests().back().id, status, body, "application/json");
    } else {
        http.Fail(http.Requests().back().id);
    }
    bench.driver.StepFrame();

    const auto answer = Json::Read<ReturnFromDB>(body);
    // Works out the expected outcome apart from the picker. A good body with status 500 still
    // counts as a failure.
    const bool stored = status == 200 && answer && answer->success && WebAddress::IsWebAddress(answer->data.image);
    // The count is checked first because the next test reads statuses[0], which an empty list does
    // not have.
    if (bench.host.statuses.size() != 1 || bench.popups->ProgressDialog->ActiveSelf()) std::abort();
    if (bench.host.statuses[0] != (stored ? ImagePicker::ProfileUpdated : ImagePicker::ProfileUpdateFailed))
        std::abort();
    // Comparing whole lists also catches a picture registered twice, or one registered after a
    // failure.
    if (bench.host.registered != (stored ? std::vector<std::string>{answer->data.image} : std::vector<std::string>{})) {
        std::abort();
    }
    return 0;
}
