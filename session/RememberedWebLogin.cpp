/*
 * Keeps the two halves of a web login in two stores: the e-mail through direct settings calls
 * followed by Save, the password through credential calls that report by callback. Email can
 * therefore return its value, while ReadPassword has to deliver through `done`.
 */
#include "session/RememberedWebLogin.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/platform/CredentialStore.h"
#include "engine/platform/StoredSettings.h"
#include "settings/Constants.h"
#include "session/PlayerConfig.h"

void RememberedWebLogin::Remember(const std::string& email, const std::string& password) {
    StoredSettings& settings = Engine::Current().Settings();
    settings.SetString(Constants::web_login_Id, email);
    settings.Save();
    CredentialStore& credentials = Engine::Current().Credentials();
    // The e-mail is already saved at this point, so an empty password still changes the address
    // and removes an older password that would otherwise be paired with it.
    if (password.empty()) {
        credentials.Erase(Constants::web_login_Pass, [](bool) {});
        return;
    }
    credentials.Store(Constants::web_login_Pass, password, [](bool ok) {
        if (!ok) Log::Warning("the web login password could not be remembered");
    });
}

std::string RememberedWebLogin::Email() { return Engine::Current().Settings().GetString(Constants::web_login_Id, ""); }

void RememberedWebLogin::ReadPassword(std::function<void(const std::string&)> done) {
    Engine::Current().Credentials().Read(Constants::web_login_Pass, [done = std::move(done)](std::optional<std::string> secret) {
        done(secret.value_or(""));
    });
}

void RememberedWebLogin::Forget() {
    StoredSettings& settings = Engine::Current().Settings();
    settings.DeleteKey(Constants::web_login_Id);
    settings.Save();
    Engine::Current().Credentials().Erase(Constants::web_login_Pass, [](bool) {});
}

void RememberedWebLogin::ClearKeepingLogin() {
    // Must be read before Clear erases the settings; writing it back afterwards is what keeps it.
    const std::string email = Email();
    PlayerConfig::Clear();
    StoredSettings& settings = Engine::Current().Settings();
    settings.SetString(Constants::web_login_Id, email);
    settings.Save();
}
