#pragma once
// The shared host of delayed calls, tweens, downloads and web posts. It belongs to the scene that
// was current when it was made, so a scene change ends everything running on it.
#include "engine/Component.h"
#include "engine/Object.h"

class CommonMono : public Component {
public:
    // The current host; a new one is made when there is none, it was destroyed, or it is inactive.
    static CommonMono* instance();

private:
    static Ref<CommonMono> _instance;
};
