#pragma once
// The small loader over the bonus button while a collected bonus is being added to the chips.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "ui/ProgressLoader.h"

class BonusOverlay : public Component {
public:
    Ref<::ProgressLoader> ProgressLoader;

    void ShowProgres();
    void ShowProgress(const std::string& message);
    void HideProgress();
};
