#pragma once
// The game's window: a resizable SDL window whose 1280 x 720 canvas keeps its proportions, with
// its events handed to the engine's input once per frame before the components update. A frame
// is drawn and presented in the engine's render phase only when the screen would look different
// from the last presented one (ScreenSignature), or when the window was exposed or resized;
// otherwise the window keeps showing that frame.
#include <cstdint>
#include <memory>
#include <string>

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
    // Frames drawn and presented since the window opened.
    int64_t PresentedFrames() const { return presented_; }

    // Blocks until the window has an event or `micros` have passed; the event stays queued for
    // the next frame. For MainLoopOptions::wait.
    void WaitForEvents(int64_t micros);

private:
    void PumpEvents();
    void Render();

    Engine& engine_;
    std::unique_ptr<RenderDevice> device_;
    std::unique_ptr<Renderer> renderer_;
    DropdownList list_;
    std::unique_ptr<InputRouter> router_;
    Engine::PollId poll_ = 0;
    int64_t presented_ = 0;
    // The window's pixels were lost or its size changed: the next frame is drawn in any case.
    bool redrawNeeded_ = true;
    std::string shown_;     // signature of the presented frame
    std::string current_;   // this frame's, kept to reuse its memory
};
