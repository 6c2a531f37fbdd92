#pragma once
// A turning image and a message that cycles through one, two and three full stops every second.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

class GameObject;

class ProgressLoader : public Component {
public:
    Ref<GameObject> RotateImage;
    Ref<Text> ProgressTextView;
    std::string ProgressText;
    std::string InitialText;

    void Show();
    void Show(const std::string& Message);
    void Hide();

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Restart();
    Routine Cycle();
};
