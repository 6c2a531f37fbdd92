#pragma once
// One lobby popup shown over a plain background with sample data, for pictures of it: "bonus"
// (a collected bonus of 2,500 coins), "profile" (twelve avatars, the second one the player's
// picture), "shop" (four chip plans and three VIP plans) or "settings". Nothing is sent anywhere.
#include <string>

class SceneManager;

class PopupPreviewScene {
public:
    static constexpr const char* Name = "PopupPreview";

    static bool IsPreview(const std::string& popup);
    static void Register(SceneManager& scenes, const std::string& popup);
};
