/*
 * Register files Build under the scene's name, and Build creates a full-canvas felt with the
 * message as its child.
 */
#include "scenes/StartScene.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/QuitOnEscapeOrBack.h"

void StartScene::Register(SceneManager& scenes) { scenes.Register(Name, &StartScene::Build); }

void StartScene::Build(Scene&) {
    GameObject* felt = GameObject::Create("Felt");
    felt->SetSize(1280.f, 720.f);
    // The position is the object's centre, so half of 1280 x 720 makes the felt cover the canvas
    // from corner to corner.
    felt->SetLocalPosition({640.f, 360.f, 0.f});
    felt->AddComponent<Image>()->color = {0.05f, 0.36f, 0.20f, 1.f};
    felt->AddComponent<QuitOnEscapeOrBack>();

    GameObject* message = GameObject::Create("Message", felt);
    message->SetSize(1100.f, 80.f);
    auto* text = message->AddComponent<Text>();
    text->text = "Poker \u2014 screens are on their way";
    text->fontSize = 44;
    text->bold = true;
    text->color = {0.96f, 0.93f, 0.80f, 1.f};
}
