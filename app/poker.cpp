// The game client. Until the window and the screens are built, it runs the engine headless on
// the real clock and says so.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/SecretServiceCredentialStore.h"
#include "engine/platform/SqliteSettings.h"
#include "session/AppConfig.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poker-client";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/poker-client";
    return ".poker-client";
}

void Usage() {
    std::cout << "usage: poker [--headless] [--service ws://HOST:PORT] [--config FILE] [--data DIR] [--frames N]\n";
}
}  // namespace

int main(int argc, char** argv) {
    AppConfig& config = AppConfig::Current();
    long frameLimit = -1;
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "poker: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--service") {
            config.Set("service", value());
        } else if (arg == "--config") {
            if (!config.LoadFile(value())) return 2;
        } else if (arg == "--data") {
            config.Set("data", value());
        } else if (arg == "--frames") {
            frameLimit = std::strtol(value().c_str(), nullptr, 10);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::cerr << "poker: unknown option " << arg << "\n";
            Usage();
            return 2;
        }
    }
    if (config.dataFolder.empty()) config.dataFolder = DefaultDataFolder();
    std::error_code error;
    std::filesystem::create_directories(config.dataFolder, error);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    Platform platform;
    platform.settings = std::make_unique<SqliteSettings>(config.dataFolder + "/settings.db");
    platform.credentials = std::make_unique<SecretServiceCredentialStore>();
    DesktopDevice::Options device;
    device.applicationVersion = config.applicationVersion;
    device.identifierFile = config.dataFolder + "/device-id";
    device.serviceIsLocal = config.serviceAddress.empty() || config.serviceAddress.find("127.0.0.1") != std::string::npos;
    platform.device = std::make_unique<DesktopDevice>(device);
    platform.audio = std::make_unique<NullAudioBackend>();
    platform.resources = std::make_unique<DirectoryResources>("assets");
    Engine engine(std::move(platform));

    std::cout << "poker " << config.applicationVersion << ": the game window and screens are not built yet;"
              << " running the engine headless" << (headless ? "" : " (no window)")
              << ". Stop with Ctrl+C.\n";
    MainLoopOptions options;
    options.maxFrames = frameLimit;
    options.keepRunning = [] { return !stopRequested; };
    const long frames = RunMainLoop(engine, options);
    Log::Info("poker: stopped after ", frames, " frames");
    return 0;
}
