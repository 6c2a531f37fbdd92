#pragma once
// A long-lived object kept across scene changes that builds back-end calls no screen sends
// itself. The first one made keeps the place; later ones destroy themselves.
#include <map>
#include <optional>
#include <string>

#include "engine/Component.h"

class GameController : public Component {
public:
    static inline GameController* Instance = nullptr;

    // "getscorewithsessionkeyappversion": "UserId", "AppVersion", "SessionKey".
    void GetScore();
    // "UpdatePoints": "UserId", "Points" = "100000".
    void UpdateChips();
    // "SignUpBenefit" with an empty parameter map.
    void SignUpBenefit();
    // "getGameTableRules" with an empty parameter map.
    void GetGameTableRules();
    // "defaultuserdata": "DeviceType".
    void GetCommonData();
    // "getuserdatanew": "UserId", "AppVersion", "SessionKey".
    void GetUserData();

    // The platform names the back end expects: "Android", "iOs" on iPhone, else empty.
    static std::string PlanFor();
    // "Android", "IPhone", else empty.
    static std::string DeviceType();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Parameters = std::map<std::string, std::string>;
    // "UserId", "AppVersion" and "SessionKey" from the stored record, or nothing without one.
    static std::optional<Parameters> SessionParameters(const char* method);
    static void Send(const char* method, const Parameters& parameters);
};
