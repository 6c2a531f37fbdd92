/*
 * Turns the dialog's image on each update and replaces its message on request, skipping a missing
 * image or text.
 */
#include "ui/ProgressDialogController.h"

#include "engine/GameObject.h"
#include "engine/Time.h"

void ProgressDialogController::UpdateMessage(const std::string& msg) {
    if (Text* text = Message.Get()) text->text = msg;
}

void ProgressDialogController::Update() {
    if (GameObject* image = ProgressImage.Get()) {
        Vector3 angles = image->LocalEulerAngles();
        // Scaled by frame time, so the speed does not depend on frame rate: a 0.02 s frame turns
        // 500 x 0.02 = 10 degrees.
        angles.z -= DegreesPerSecond * Time::deltaTime();  // clockwise
        image->SetLocalEulerAngles(angles);
    }
}
