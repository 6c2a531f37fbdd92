#pragma once
// Where the renderer draws: a window on the desktop, or an off-screen target for screenshots and
// tests. The off-screen target is SDL's software renderer on a plain surface: it needs no video
// driver, display or GPU, starts in a few milliseconds and draws the same pixels on every
// machine. A hidden window of SDL's "offscreen" video driver (EGL, drawn by the GPU or by Mesa)
// is the other way to draw without a display; it takes 60 to 300 ms to start, runs Mesa's
// threads and leaves Mesa allocations behind at exit, so it is offered for measurements only.
#include <memory>
#include <string>

#include "engine/render/SdlHandles.h"

class RenderDevice {
public:
    enum class Kind { Window, HiddenWindow, SoftwareSurface };

    struct WindowResult {
        std::unique_ptr<RenderDevice> device;
        std::string error;
        // No display to open a window on (the video driver is missing, or only SDL's off-screen
        // or dummy drivers answer when nobody asked for them).
        bool noDisplay = false;
    };

    static WindowResult OpenWindow(const std::string& title, int width, int height);
    // The software renderer on a surface; nullptr only when not even a surface can be made.
    static std::unique_ptr<RenderDevice> OpenOffscreen(int width, int height);
    // A hidden window of SDL's "offscreen" video driver, or OpenOffscreen when there is none.
    static std::unique_ptr<RenderDevice> OpenHiddenWindow(int width, int height);

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    Kind GetKind() const { return kind_; }
    // "video driver / renderer", for log lines.
    const std::string& Description() const { return description_; }
    SDL_Renderer* Renderer() const { return renderer_; }
    SDL_Window* Window() const { return window_; }

    // Ends the frame: shows it in a window. What was drawn is undefined afterwards.
    void Present();
    // The drawn pixels (ARGB8888), read before Present; nullptr on failure.
    SurfacePtr ReadPixels() const;
    // Writes the drawn pixels as a PNG file; false (with a warning) on failure.
    bool SavePng(const std::string& path) const;

private:
    RenderDevice() = default;
    void Describe();

    Kind kind_ = Kind::SoftwareSurface;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool ownsVideo_ = false;
    std::string description_;
};
