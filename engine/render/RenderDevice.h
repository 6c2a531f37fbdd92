#pragma once
// Where the renderer draws: a window on the desktop, or an off-screen target for screenshots and
// tests. Off-screen first tries a hidden window of SDL's "offscreen" video driver (EGL, drawn by
// the GPU or Mesa), and falls back to SDL's software renderer on a plain surface, which needs no
// video driver at all.
#include <memory>
#include <string>

#include "engine/render/SdlHandles.h"

class RenderDevice {
public:
    enum class Kind { Window, OffscreenWindow, SoftwareSurface };

    struct WindowResult {
        std::unique_ptr<RenderDevice> device;
        std::string error;
        // No display to open a window on (the video driver is missing, or only SDL's off-screen
        // or dummy drivers answer when nobody asked for them).
        bool noDisplay = false;
    };

    static WindowResult OpenWindow(const std::string& title, int width, int height);
    // nullptr only when not even a surface can be made.
    static std::unique_ptr<RenderDevice> OpenOffscreen(int width, int height);
    static std::unique_ptr<RenderDevice> OpenSoftware(int width, int height);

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
