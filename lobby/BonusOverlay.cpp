/*
 * Switches the overlay and its loader together, the object on first and off last; without a loader
 * the object still switches.
 */
#include "lobby/BonusOverlay.h"

#include "engine/GameObject.h"

void BonusOverlay::ShowProgres() {
    gameObject().SetActive(true);
    // The leading colons name the class, which the member of the same name hides here.
    if (::ProgressLoader* loader = ProgressLoader.Get()) loader->Show();
}

void BonusOverlay::ShowProgress(const std::string& message) {
    gameObject().SetActive(true);
    if (::ProgressLoader* loader = ProgressLoader.Get()) loader->Show(message);
}

void BonusOverlay::HideProgress() {
    if (::ProgressLoader* loader = ProgressLoader.Get()) loader->Hide();
    gameObject().SetActive(false);
}
