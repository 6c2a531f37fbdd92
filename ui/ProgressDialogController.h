#pragma once
// The blocking progress dialog: a turning image and a message.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Text.h"

class GameObject;

class ProgressDialogController : public Component {
public:
    static constexpr float DegreesPerSecond = 500.f;
    Ref<GameObject> ProgressImage;
    Ref<Text> Message;

    void UpdateMessage(const std::string& msg);

protected:
    void Update() override;
};
