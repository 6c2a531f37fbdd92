/*
 * Opens the three kinds of drawing target and hands each out as a device that owns its SDL
 * handles. A window is tried with the desktop's video driver; a hidden window falls back to a
 * software renderer on a plain surface when the "offscreen" driver or the exact size cannot be
 * had. Each opener fills a device step by step and describes it last, so a failure part way just
 * drops the device and its destructor undoes what was done. Pixels are read back through the
 * renderer, and the PNG writer builds on that read.
 */
#include "engine/render/RenderDevice.h"

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace {
// SDL reports a null driver name while no video runs, and strcmp must not get one, hence the test
// first.
bool DriverIs(const char* driver, const char* name) { return driver && std::strcmp(driver, name) == 0; }

// Whoever runs the game may ask for a driver explicitly (SDL_VIDEODRIVER=offscreen, say).
bool DriverRequested() {
    // SDL_GetHint also looks at the environment variable of the hint's name; a variable that is
    // set but empty counts as no request.
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested && *requested;
}
}  // namespace

// The renderer goes before the window or surface it draws to, and video is left last. SDL counts
// the starts of a subsystem, so quitting here gives back this device's own start and leaves video
// running for another device. The null tests let a half-opened device be destroyed too.
RenderDevice::~RenderDevice() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needs renderer_ to be set. A surface device has no window and is named "surface / software",
// whatever driver other windows use; the zeroed info gives "?" when SDL cannot name the renderer.
void RenderDevice::Describe() {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    const char* driver = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
    description_ = std::string(driver ? driver : "surface") + " / " + (info.name ? info.name : "?");
}

RenderDevice::WindowResult RenderDevice::OpenWindow(const std::string& title, int width, int height) {
    WindowResult result;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        result.error = std::string("no video driver: ") + SDL_GetError();
        result.noDisplay = true;
        return result;
    }
    // The constructor is private, so std::make_unique cannot reach it. From here on an early
    // return destroys the device, which also gives back the video start recorded next.
    auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
    device->ownsVideo_ = true;
    device->kind_ = Kind::Window;
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL can start with a driver that shows nothing; without this test the game would run in an
    // invisible window. A driver that was asked for by name is accepted.
    if ((DriverIs(driver, "offscreen") || DriverIs(driver, "dummy")) && !DriverRequested()) {
        result.error = "no display (SDL fell back to its \"" + std::string(driver) + "\" video driver)";
        result.noDisplay = true;
        return result;
    }
    // SDL turns the screen saver off while its video runs; the game asks for that itself.
    SDL_EnableScreenSaver();
    // The table is drawn in software well within a frame (bench/RenderFrameBench), while a GL
    // context costs about 0.1 s and 80 MB at start (Mesa's llvmpipe without a GPU); SDL also
    // probes GL for the window's frame buffer unless told not to. SDL_RENDER_DRIVER in the
    // environment still chooses another renderer.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    device->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!device->window_) {
        // The error text is copied now, before the device's destructor makes further SDL calls.
        result.error = std::string("cannot open a window: ") + SDL_GetError();
        return result;
    }
    SDL_SetWindowMinimumSize(device->window_, 320, 180);
    device->renderer_ = SDL_CreateRenderer(device->window_, -1, 0);
    if (!device->renderer_) {
        result.error = std::string("cannot draw in the window: ") + SDL_GetError();
        return result;
    }
    device->Describe();
    result.device = std::move(device);
    return result;
}

std::unique_ptr<RenderDevice> RenderDevice::OpenHiddenWindow(int width, int height) {
    auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
    device->kind_ = Kind::HiddenWindow;
    // With video already running (a window is open) the hidden window uses that driver.
    const bool forceOffscreen = !SDL_WasInit(SDL_INIT_VIDEO);
    // The override priority beats a driver named in the environment. The hint is reset right after
    // the start, because a later OpenWindow would otherwise pick "offscreen" too and
    // DriverRequested would take it for the user's wish.
    if (forceOffscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (forceOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        Log::Info("renderer: no off-screen video driver (", SDL_GetError(), "); drawing in software");
        return OpenOffscreen(width, height);
    }
    // Set only after a successful start, so that each start is matched by one quit, even when
    // video was already running.
    device->ownsVideo_ = true;
    device->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                       SDL_WINDOW_HIDDEN);
    if (device->window_) device->renderer_ = SDL_CreateRenderer(device->window_, -1, 0);
    int outputWidth = 0;
    int outputHeight = 0;
    if (device->renderer_) SDL_GetRendererOutputSize(device->renderer_, &outputWidth, &outputHeight);
    // A window may come out in another size than asked for; callers want exactly width by height
    // pixels, so that counts as a failure like a missing renderer.
    if (!device->renderer_ || outputWidth != width || outputHeight != height) {
        Log::Info("renderer: no off-screen window (", SDL_GetError(), "); drawing in software");
        return OpenOffscreen(width, height);
    }
    device->Describe();
    return device;
}

std::unique_ptr<RenderDevice> RenderDevice::OpenOffscreen(int width, int height) {
    auto device = std::unique_ptr<RenderDevice>(new RenderDevice());
    device->kind_ = Kind::SoftwareSurface;
    device->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (device->surface_) device->renderer_ = SDL_CreateSoftwareRenderer(device->surface_);
    // This one test covers both failures: without a surface no renderer was made. A surface that
    // did get made is freed with the device.
    if (!device->renderer_) {
        Log::Error("renderer: cannot draw off-screen: ", SDL_GetError());
        return nullptr;
    }
    device->Describe();
    return device;
}

void RenderDevice::Present() { SDL_RenderPresent(renderer_); }

SurfacePtr RenderDevice::ReadPixels() const {
    int width = 0;
    int height = 0;
    // The size is asked of the renderer each time, as a window can be resized and may have more
    // pixels than its nominal size.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!pixels) return nullptr;
    // The null rectangle reads the whole target; the pitch tells SDL how far apart the surface's
    // rows lie.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) != 0) {
        Log::Warning("renderer: cannot read the drawn pixels: ", SDL_GetError());
        return nullptr;
    }
    return pixels;
}

bool RenderDevice::SavePng(const std::string& path) const {
    SurfacePtr pixels = ReadPixels();
    if (!pixels) return false;
    if (IMG_SavePNG(pixels.get(), path.c_str()) != 0) {
        Log::Warning("renderer: cannot write ", path, ": ", IMG_GetError());
        return false;
    }
    return true;
}
