/*
 * Keeps one host component for callers to share and replaces it lazily, when it is next asked for.
 */
#include "ui/CommonMono.h"

#include "engine/GameObject.h"

Ref<CommonMono> CommonMono::_instance;

CommonMono* CommonMono::instance() {
    CommonMono* host = _instance.Get();
    if (!host || host->gameObject().IsDestroyed() || !host->gameObject().ActiveInHierarchy()) {
        host = GameObject::Create("CommonMono")->AddComponent<CommonMono>();
        _instance = host;
    }
    return host;
}
