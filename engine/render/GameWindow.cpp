#include "engine/render/GameWindow.h"

#include "engine/Log.h"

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
    while (SDL_PollEvent(&event)) router_->HandleEvent(event);
}

void GameWindow::Render() {
    renderer_->Draw(engine_.Scenes(), &list_);
    device_->Present();
    // Tells whoever watches the log that the window shows the game.
    if (!presented_) Log::Info("window: first frame presented");
    presented_ = true;
}
