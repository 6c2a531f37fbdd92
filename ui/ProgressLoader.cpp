/*
 * Animates a waiting indicator: a coroutine rewrites the text once a second while fixed updates
 * turn the image. Both Show overloads set ProgressText, which the coroutine reads on each pass,
 * and then restart it.
 */
#include "ui/ProgressLoader.h"

#include "engine/GameObject.h"

void ProgressLoader::Awake() {
    // Kept so that Show() without a message can return to this text after a custom one.
    if (Text* view = ProgressTextView.Get()) InitialText = view->text;
    ProgressText = InitialText;
}

void ProgressLoader::OnEnable() { Restart(); }

void ProgressLoader::Restart() {
    // Enabling the object also starts a cycle; stopping it first keeps two from writing the same
    // text.
    StopAllCoroutines();
    StartCoroutine(Cycle());
}

Routine ProgressLoader::Cycle() {
    // The count runs 1, 2, 3, then 3 % 3 + 1 = 1 again.
    for (int dots = 1;; dots = dots % 3 + 1) {
        if (Text* view = ProgressTextView.Get()) view->text = ProgressText + std::string(static_cast<size_t>(dots), '.');
        co_await WaitSeconds{1.f};
    }
}

void ProgressLoader::Show() {
    gameObject().SetActive(true);
    ProgressText = InitialText;
    Restart();
}

void ProgressLoader::Show(const std::string& Message) {
    gameObject().SetActive(true);
    ProgressText = Message;
    Restart();
}

void ProgressLoader::Hide() { gameObject().SetActive(false); }

void ProgressLoader::FixedUpdate() {
    if (GameObject* image = RotateImage.Get()) {
        Vector3 angles = image->LocalEulerAngles();
        angles.z -= 10.f;  // clockwise about the screen's normal
        image->SetLocalEulerAngles(angles);
    }
}
