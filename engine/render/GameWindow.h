#pragma once
// The game's window: a resizable SDL window whose 1280 x 720 canvas keeps its proportions, drawn
// once per frame in the engine's render phase, with its events handed to the engine's input
// once per frame before the components update.
#include <memory>

#include "engine/Engine.h"
#include "engine/render/DropdownList.h"
#include "engine/render/InputRouter.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

class GameWindow {
public:
    // Starts drawing `engine`'s objects in `window` (from RenderDevice::OpenWindow) and feeding
    // the engine the window's input. The engine must outlive the window.
    GameWindow(Engine& engine, std::unique_ptr<RenderDevice> window);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    RenderDevice& Device() { return *device_; }
    Renderer& GetRenderer() { return *renderer_; }
    InputRouter& Router() { return *router_; }

private:
    void PumpEvents();
    void Render();

    Engine& engine_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Renderer> renderer_;
    DropdownList list_;
    std::unique_ptr<InputRouter> router_;
    Engine::PollId poll_ = 0;
    bool presented_ = false;
};
