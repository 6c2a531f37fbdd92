#pragma once
// The avatar list of the profile popup: category tabs, one cell per avatar of the chosen
// category from the stored user data, a preview of the chosen avatar and its apply button.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "session/JsonUtils.h"

class GameObject;
struct Notification;

class AvtarListScript : public Component {
public:
    static constexpr const char* GetAvtarList = "GetAvtarList";

    std::vector<Ref<Image>> tabbedIMG;  // the category tabs, in tab order
    std::string tabSelected;
    std::string tabUnSelected;
    Prefab avtarCell;  // builds a cell with an AvtarImageScript and a Button
    Ref<GameObject> Content;
    int itemCount = 0;
    Ref<Image> ProfileImageAppearance;
    Ref<Text> UserName;
    std::vector<Ref<GameObject>> list;
    std::optional<JsonUtils::AvtarPojo> data;

    void Generatelist(const Notification& notification);
    void OnTabbedBtnclicked(int index);
    void OnClickedButton(const JsonUtils::AvtarPojo& avatar, Image* image);
    void OnClickApplyButton();
    // Whether the tab `index` shows an avatar of this category ("contains", case-sensitive).
    static bool InCategory(int index, const std::string& imageType);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PopulateList(int index);
};
