#include "engine/render/GameWindow.h"

#include "engine/Log.h"

GameWindow::OpenResult GameWindow::Open(Engine& engine, const std::string& title) {
    OpenResult result;
    RenderDevice::WindowResult opened = RenderDevice::OpenWindow(title, static_cast<int>(Letterbox::LayoutWidth),
                                                                 static_cast<int>(Letterbox::LayoutHeight));
    if (!opened.device) {
        result.error = opened.error;
        result.noDisplay = opened.noDisplay;
        return result;
    }
    Log::Info("window: drawing with ", opened.device->Description());
    result.window = std::unique_ptr<GameWindow>(new GameWindow(engine, std::move(opened.device)));
    return result;
}

GameWindow::GameWindow(Engine& engine, std::unique_ptr<RenderDevice> device)
    : engine_(engine),
      device_(std::move(device)),
      renderer_(std::make_unique<Renderer>(device_->Renderer(), engine.GetResources())),
      router_(std::make_unique<InputRouter>(engine, list_)) {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(device_->Window(), &width, &height);
    router_->SetWindowSize(width, height);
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
}
