/*
 * Polls the back key on each update and asks the device to quit when it goes down.
 */
#include "ui/QuitOnEscapeOrBack.h"

#include "engine/Engine.h"
#include "engine/platform/Device.h"

void QuitOnEscapeOrBack::Update() {
    if (Engine::Current().GetInput().GetBackKeyDown()) Engine::Current().GetDevice().Quit();
}
