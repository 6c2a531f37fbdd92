/*
 * Gives named access to stored settings through four private helpers, two for flags kept as
 * integers and two for texts. Both writing helpers save at once, so a change does not wait for a
 * later save. The scene type, splash flag and popup state are plain statics that last only as long
 * as the process.
 */
#include "settings/Preferences.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/platform/StoredSettings.h"

std::string Preferences::Current_Scene_Type;
bool Preferences::SplashScreen_RunOut = false;
Ref<GameObject> Preferences::ActivePopup;
bool Preferences::IsPopupOpen = false;

namespace {
StoredSettings& Store() { return Engine::Current().Settings(); }
}  // namespace

// The default counts only while the key has no stored value: sound then reads 1 and is on, whereas
// a stored 0 reads as off whatever the default.
bool Preferences::GetFlag(const char* key, bool defaultOn) { return Store().GetInt(key, defaultOn ? TRUE : FALSE) != 0; }

void Preferences::SetFlag(const char* key, bool on) {
    Store().SetInt(key, on ? TRUE : FALSE);
    Store().Save();
}

// A text that was never stored reads the same as one stored empty.
std::string Preferences::GetText(const char* key) { return Store().GetString(key, ""); }

void Preferences::SetText(const char* key, const std::string& value) {
    Store().SetString(key, value);
    Store().Save();
}

// Sound is the one flag that starts on; the other five start off.
bool Preferences::GetIsSound() { return GetFlag(KEY_Sound, true); }
void Preferences::SetIsSound(bool on) { SetFlag(KEY_Sound, on); }
bool Preferences::GetIsMusic() { return GetFlag(KEY_Music, false); }
void Preferences::SetIsMusic(bool on) { SetFlag(KEY_Music, on); }
bool Preferences::GetIsVibrate() { return GetFlag(KEY_Vibration, false); }
bool Preferences::GetIsNotification() { return GetFlag(KEY_Notification, false); }
void Preferences::SetIsNotification(bool on) { SetFlag(KEY_Notification, on); }
bool Preferences::GetIsGetFriendRequest() { return GetFlag(KEY_GetFriendRequest, false); }
void Preferences::SetIsGetFriendRequest(bool on) { SetFlag(KEY_GetFriendRequest, on); }
bool Preferences::GetIsHandStrength() { return GetFlag(KEY_HandStrength, false); }
void Preferences::SetIsHandStrength(bool on) { SetFlag(KEY_HandStrength, on); }

void Preferences::SetIsVibrate(bool on) {
    // Must be stored first, because VibrateIfOn reads the flag back from the settings.
    SetFlag(KEY_Vibration, on);
    VibrateIfOn();
}

void Preferences::VibrateIfOn() {
    if (GetIsVibrate()) Engine::Current().GetDevice().Vibrate();
}

std::string Preferences::GetDeviceId() { return GetText(KEY_DeviceId); }
void Preferences::SetDeviceId(const std::string& value) { SetText(KEY_DeviceId, value); }
std::string Preferences::GetFacebookId() { return GetText(KEY_FACEBOOK_ID); }
void Preferences::SetFacebookId(const std::string& value) { SetText(KEY_FACEBOOK_ID, value); }
std::string Preferences::GetUserName() { return GetText(KEY_USER_NAME); }
void Preferences::SetUserName(const std::string& value) { SetText(KEY_USER_NAME, value); }
std::string Preferences::GetRegisterType() { return GetText(KEY_RegisterType); }
void Preferences::SetRegisterType(const std::string& value) { SetText(KEY_RegisterType, value); }
std::string Preferences::GetEmailId() { return GetText(KEY_EmailId); }
void Preferences::SetEmailId(const std::string& value) { SetText(KEY_EmailId, value); }
std::string Preferences::GetPhoto() { return GetText(KEY_Photo); }
void Preferences::SetPhoto(const std::string& value) { SetText(KEY_Photo, value); }

void Preferences::SetActivePopup(GameObject* popup, bool open) {
    // Both values are kept as given and nothing ties them together, so the caller has to pass a
    // matching pair.
    ActivePopup = popup;
    IsPopupOpen = open;
}

// Has to agree with the initial values in the definitions above; a new process-wide value needs a
// line here too.
void Preferences::ResetProcessValues() {
    Current_Scene_Type.clear();
    SplashScreen_RunOut = false;
    ActivePopup.Reset();
    IsPopupOpen = false;
}
