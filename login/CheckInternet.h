#pragma once
// Shows the connection popup in the first frame the device reports no network. It never hides it.
#include "engine/Component.h"
#include "engine/Object.h"

class GameObject;

class CheckInternet : public Component {
public:
    Ref<GameObject> ConnectionPopUp;

    // True unless the platform reports the network unreachable.
    static bool isConnectedToInternet();

protected:
    void Update() override;
};
