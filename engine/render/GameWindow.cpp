/*
 * Ties the window to the engine's frame: a frame poll drains SDL's queue into the router, and the
 * render callback compares the screen's signature with the last presented one before it draws. The
 * router opens and closes the drop-down list, which is also passed to the signature and the
 * renderer. Both callbacks capture this object, so the destructor takes them back first.
 */
#include "engine/render/GameWindow.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/render/ScreenSignature.h"

GameWindow::GameWindow(Engine& engine, std::unique_ptr<RenderDevice> device)
    : engine_(engine),
      device_(std::move(device)),
      renderer_(std::make_unique<Renderer>(device_->Renderer(), engine.GetResources())),
      router_(std::make_unique<InputRouter>(engine, list_)) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(device_->Window(), &width, &height);
    router_->SetWindowSize(width, height);
    Log::Info("window: drawing with ", device_->Description());
    poll_ = engine_.AddFramePoll([this] { PumpEvents(); });
    engine_.SetRenderer([this] { Render(); });
}

GameWindow::~GameWindow() {
    engine_.SetRenderer(nullptr);
    engine_.RemoveFramePoll(poll_);
    // Textures go before the renderer that made them.
    renderer_.reset();
}

void GameWindow::PumpEvents() {
    router_->BeginEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT &&
            (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
             event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED)) {
            redrawNeeded_ = true;
        }
        router_->HandleEvent(event);
    }
}

void GameWindow::WaitForEvents(int64_t micros) {
    // Whole milliseconds, rounded up so that the due time has come when it returns.
    const int64_t millis = std::clamp<int64_t>((micros + 999) / 1000, 0, INT32_MAX);
    // The null event pointer makes SDL leave the event queued for PumpEvents. 1 microsecond gives
    // (1 + 999) / 1000 = 1 ms and 1001 give 2, while 0 skips the wait.
    if (millis > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(millis));
}

void GameWindow::Render() {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(device_->Renderer(), &width, &height);
    ScreenSignature::Write(engine_.Scenes(), &list_, width, height, current_);
    if (!redrawNeeded_ && current_ == shown_) return;
    redrawNeeded_ = false;
    // Swapped rather than copied, so that both strings keep their memory.
    shown_.swap(current_);
    renderer_->Draw(engine_.Scenes(), &list_);
    device_->Present();
    engine_.NoteScreenChanged();
    // Tells whoever watches the log that the window shows the game.
    if (presented_ == 0) Log::Info("window: first frame presented");
    ++presented_;
}
