#pragma once
// Flags and small texts of the stored settings, and the process-wide values kept beside them.
// Flags are stored as 1 (on) and 0 (off); any stored integer but 0 reads as on.
#include <string>

#include "engine/Object.h"

class GameObject;

class Preferences {
public:
    static constexpr int TRUE = 1;
    static constexpr int FALSE = 0;

    static constexpr const char* KEY_Sound = "KEY_Sound";
    static constexpr const char* KEY_Music = "KEY_Music";
    static constexpr const char* KEY_Vibration = "KEY_Vibration";
    static constexpr const char* KEY_Notification = "KEY_Notification";
    static constexpr const char* KEY_GetFriendRequest = "KEY_GetFriendRequest";
    static constexpr const char* KEY_HandStrength = "KEY_HandStrength";
    static constexpr const char* KEY_DeviceId = "KEY_DeviceId";
    static constexpr const char* KEY_FACEBOOK_ID = "KEY_FACEBOOK_ID";
    static constexpr const char* KEY_USER_NAME = "KEY_USER_NAME";
    static constexpr const char* KEY_RegisterType = "KEY_RegisterType";
    static constexpr const char* KEY_EmailId = "KEY_EmailId";
    static constexpr const char* KEY_Photo = "KEY_Photo";

    static bool GetIsSound();
    static void SetIsSound(bool on);
    static bool GetIsMusic();
    static void SetIsMusic(bool on);
    static bool GetIsVibrate();
    // Saves the flag, then asks for one vibration, which happens only when the flag is on.
    static void SetIsVibrate(bool on);
    // One device vibration when the vibration setting is on (GameSoundManger::vibrate).
    static void VibrateIfOn();
    static bool GetIsNotification();
    static void SetIsNotification(bool on);
    static bool GetIsGetFriendRequest();
    static void SetIsGetFriendRequest(bool on);
    static bool GetIsHandStrength();
    static void SetIsHandStrength(bool on);

    static std::string GetDeviceId();
    static void SetDeviceId(const std::string& value);
    static std::string GetFacebookId();
    static void SetFacebookId(const std::string& value);
    static std::string GetUserName();
    static void SetUserName(const std::string& value);
    static std::string GetRegisterType();
    static void SetRegisterType(const std::string& value);
    static std::string GetEmailId();
    static void SetEmailId(const std::string& value);
    static std::string GetPhoto();
    static void SetPhoto(const std::string& value);

    // Process-wide, not stored.
    static std::string Current_Scene_Type;
    static bool SplashScreen_RunOut;
    static Ref<GameObject> ActivePopup;
    static bool IsPopupOpen;
    static void SetActivePopup(GameObject* popup, bool open);
    // Back to the values of a new launch.
    static void ResetProcessValues();

private:
    static bool GetFlag(const char* key, bool defaultOn);
    static void SetFlag(const char* key, bool on);
    static std::string GetText(const char* key);
    static void SetText(const char* key, const std::string& value);
};
