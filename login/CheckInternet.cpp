/*
 * Polls the device each frame while the popup is inactive; once it is up the device is not asked,
 * and hiding it while still offline brings it back.
 */
#include "login/CheckInternet.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/Device.h"

bool CheckInternet::isConnectedToInternet() {
    return Engine::Current().GetDevice().Reachability() != NetworkReachability::NotReachable;
}

void CheckInternet::Update() {
    GameObject* popup = ConnectionPopUp.Get();
    if (!popup || popup->ActiveSelf() || isConnectedToInternet()) return;
    Log::Info("network: the device reports no network");
    popup->SetActive(true);
}
