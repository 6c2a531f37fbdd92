#pragma once
// One avatar cell of the profile popup: the avatar's picture, highlighted when it is the player's
// current picture.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "session/JsonUtils.h"

class GameObject;

class AvtarImageScript : public Component {
public:
    Ref<Image> AvtarImage;
    Ref<GameObject> HightLight;

    void SetAvtarPhotos(const JsonUtils::AvtarPojo& avatar);
};
