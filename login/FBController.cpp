/*
 * Runs the sign-in as a chain of callbacks: login, then the profile request, then the success or
 * failure delegate. The delegates live in fields, so a second start replaces those of the first.
 * The callbacks hold weak pointers, so the controller has to be owned by a shared_ptr, and one
 * destroyed midway ends the chain without calling a delegate.
 */
#include "login/FBController.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "login/FacebookClient.h"

bool FBController::IsAvailable() { return FacebookClient::Current().Available(); }

void FBController::init() {
    FacebookClient& client = FacebookClient::Current();
    if (!client.Available()) return;
    // A client that is already initialized is just activated again, so Init is not repeated.
    if (client.IsInitialized()) {
        client.ActivateApp();
        return;
    }
    client.Init(
        [] {
            FacebookClient& ready = FacebookClient::Current();
            // The callback carries no result, so the state is asked again before activating.
            if (ready.IsInitialized()) ready.ActivateApp();
        },
        // The client's own screens cover the game: its time stands still meanwhile.
        [](bool shown) {
            // The engine may already be gone when this callback arrives, hence the check.
            if (Engine::HasCurrent()) Engine::Current().Clock().SetTimeScale(shown ? 1.f : 0.f);
        });
}

void FBController::StartFacebookLogin(SuccessDelegate SuccessDelegate, FailureDelegate FailureDelegate) {
    FBSuccessDelegate = std::move(SuccessDelegate);
    FBFailureDelegate = std::move(FailureDelegate);
    FacebookClient& client = FacebookClient::Current();
    if (!client.Available()) {
        Log::Info("Facebook: sign-in is not available on this device");
        // Here the failure delegate runs before StartFacebookLogin returns, so the caller has to
        // be ready for it by then.
        Fail();
        return;
    }
    std::weak_ptr<FBController> self = weak_from_this();
    client.LogInWithReadPermissions({"public_profile", "email"}, [self] {
        if (auto controller = self.lock()) controller->AfterLogin();
    });
}

void FBController::AfterLogin() {
    FacebookClient& client = FacebookClient::Current();
    // The login callback brings no outcome, so the client's state decides: a login that leaves
    // nobody signed in goes to the failure delegate.
    if (!client.IsLoggedIn()) {
        Fail();
        return;
    }
    std::weak_ptr<FBController> self = weak_from_this();
    client.GraphRequest(MeRequest, [self](const FacebookClient::GraphResult& graph) {
        auto controller = self.lock();
        if (!controller) return;
        if (!graph.error.empty()) {
            Log::Info("Facebook: the profile request failed: ", graph.error);
            controller->Fail();
            return;
        }
        // A field absent from the answer becomes an empty text, so a profile without an e-mail
        // still counts as a success.
        auto value = [&graph](const char* key) {
            const auto found = graph.result.find(key);
            return found == graph.result.end() ? std::string() : found->second;
        };
        const std::string id = value("id");
        // Without an id there is nothing to build the picture's address from, so it stays empty.
        const std::string picture =
            id.empty() ? std::string() : FacebookClient::Current().GraphBaseAddress() + id + PicturePath;
        if (controller->FBSuccessDelegate) {
            controller->FBSuccessDelegate(id, value("first_name"), value("last_name"), value("email"), picture);
        }
    });
}

void FBController::Fail() {
    if (FBFailureDelegate) FBFailureDelegate();
}

void FBController::FacebookLogout() {
    FacebookClient& client = FacebookClient::Current();
    if (client.Available()) client.LogOut();
}
