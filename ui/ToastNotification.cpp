/*
 * Pops a panel in by scaling it from zero to one, and out by the reverse. ShowTost sets the text,
 * activates the popup and schedules HideTost, whose coroutine deactivates the popup after the
 * shrink. Both directions share animationScal, so starting one replaces the scale held before.
 */
#include "ui/ToastNotification.h"

#include <random>

#include "engine/Bind.h"
#include "engine/GameObject.h"
#include "ui/Delayed.h"

void ToastNotification::Start() {
    if (Button* button = TostPlayButton.Get()) {
        button->onClick.AddListener([this] {
            // Static, so it is seeded once and shared by all instances.
            static std::minstd_rand random{std::random_device{}()};
            ShowTost(ArrMessage[random() % ArrMessage.size()]);
        });
    }
}

void ToastNotification::ShowTost(const std::string& message) {
    GameObject* popup = MessageObject.Get();
    if (!popup) return;
    if (Text* text = messageText.Get()) text->text = message;
    popup->SetActive(true);
    if (GameObject* panel = popup->Child(0)) {
        animationScal.emplace(panel, Vector3::Zero(), Vector3::One(), AnimateTime, &animationCurve);
    }
    Delayed::Function(Bind(this, &ToastNotification::HideTost), 3.f);
}

void ToastNotification::HideTost() { StartCoroutine(PopOut()); }

Routine ToastNotification::PopOut() {
    // Held as a Ref so that a popup destroyed during the wait is noticed afterwards.
    Ref<GameObject> popup = MessageObject;
    if (!popup) co_return;
    if (GameObject* panel = popup->Child(0)) {
        animationScal.emplace(panel, Vector3::One(), Vector3::Zero(), AnimateTime, &animationCurve);
    }
    // Lets the shrink play out; deactivating at once would cut it off.
    co_await WaitSeconds{AnimateTime};
    if (GameObject* object = popup.Get()) object->SetActive(false);
}
