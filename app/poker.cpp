// The game client: in a window by default; --headless runs the engine without one;
// --screenshot PATH --after SECONDS draws one frame off-screen after that much game time;
// --replay FILE plays a recorded table-event stream at a table instead of the start screen;
// --hand-history opens its hand-history panel from the start.
#include <SDL2/SDL.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "answers/WebRpcAnswerRouter.h"
#include "app/EmbeddedService.h"
#include "app/LedgerTableBank.h"
#include "art/ArtGenerator.h"
#include "art/SoundGenerator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/MainLoop.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/PrivateFiles.h"
#include "engine/platform/SecretServiceCredentialStore.h"
#include "engine/platform/SqliteSettings.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "net/StoreReceipt.h"
#include "scenes/ReplayScene.h"
#include "scenes/StartScene.h"
#include "session/FrameServiceClient.h"
#include "session/GameNetworkManager.h"
#include "session/WebSocketChannel.h"
#include "settings/AppConfig.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

enum class Mode { Window, Headless, Screenshot };

struct Options {
    Mode mode = Mode::Window;
    long frameLimit = -1;
    std::string screenshotPath;
    double screenshotAfter = 0.0;
    std::string replayFile;
    bool handHistoryOpen = false;
};

// The embedded tables' chips: the back end's database in the data folder, with its ledger.

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poker-client";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/poker-client";
    return ".poker-client";
}

void Usage() {
    std::cout << "usage: poker [--headless] [--screenshot PATH [--after SECONDS]] [--service ws://HOST:PORT]\n"
                 "             [--config FILE] [--data DIR] [--frames N] [--replay FILE [--hand-history]]\n";
}

void NoDisplay(const std::string& reason) {
    std::cerr << "poker: cannot open the game window: " << reason << ".\n"
              << "Run it under a virtual display:\n"
              << "  xvfb-run -s \"-screen 0 1280x720x24\" bash scripts/run.sh\n"
              << "or without a window: --headless, or --screenshot PATH [--after SECONDS] for one picture.\n";
}

// Seconds as a finite, non-negative number with nothing after it.
bool ParseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(seconds) && seconds >= 0.0;
}

// The embedded back end is reached at the client's back-end address (its pages and pictures) and
// checks the desktop store's receipts with the public half of the configured seed.
BackendService::Settings EmbeddedBackendSettings(const AppConfig& config) {
    BackendService::Settings settings;
    settings.PublicAddress = config.backendAddress;
    settings.CurrentVersion = config.applicationVersion;
    if (!config.storeSeed.empty()) {
        settings.StorePublicKey = StoreReceipt::PublicKeyOfSeed(config.storeSeed).value_or("");
        if (settings.StorePublicKey.empty())
            Log::Warning("poker: store_seed is not 64 hex digits; purchases are refused");
    }
    return settings;
}

// While a connection to the service is open or opening, data may arrive at any time and the
// service's own timers run inside its poll: the loop looks this often. Without one, nothing comes.
int64_t ConnectionDueIn(const FrameServiceClient& client) {
    constexpr int64_t OpenConnectionMicros = 20'000;
    return client.HasChannel() ? OpenConnectionMicros : Engine::NothingDue;
}

std::unique_ptr<MemoryResources> GeneratedResources() {
    auto resources = std::make_unique<MemoryResources>();
    const int pictures = ArtGenerator::Register(*resources);
    const int sounds = SoundGenerator::Register(*resources);
    Log::Info("assets: ", pictures, " pictures and ", sounds, " sounds, each made when first used");
    return resources;
}

// Steps the engine in whole frames of 1/60 s of game time, without waiting, until the due
// time, then draws one frame off-screen and saves it: the same run gives the same picture.
int TakeScreenshot(Engine& engine, const Options& options, const MainLoopOptions& loop) {
    auto device = RenderDevice::OpenOffscreen(1280, 720);
    if (!device) return 1;
    Log::Info("screenshot: drawing with ", device->Description());
    Renderer renderer(device->Renderer(), engine.GetResources());
    constexpr int64_t FrameMicros = 16'667;
    const int64_t due = SecondsToMicros(options.screenshotAfter);
    bool taken = false;
    bool saved = false;
    engine.SetRenderer([&] {
        if (taken || engine.Clock().GameMicros() < due) return;
        taken = true;
        renderer.Draw(engine.Scenes());
        saved = device->SavePng(options.screenshotPath);
        engine.RequestQuit();
    });
    for (long frames = 0; !engine.QuitRequested() && (loop.maxFrames < 0 || frames < loop.maxFrames) &&
                          (!loop.keepRunning || loop.keepRunning());
         ++frames) {
        engine.Step(FrameMicros);
    }
    engine.SetRenderer(nullptr);
    if (!taken) {
        std::cerr << "poker: stopped before the screenshot was due\n";
        return 1;
    }
    if (!saved) return 1;
    std::cout << "poker: wrote " << options.screenshotPath << "\n";
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    AppConfig& config = AppConfig::Current();
    Options options;
    bool headless = false;
    bool afterGiven = false;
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
        } else if (arg == "--screenshot") {
            options.screenshotPath = value();
        } else if (arg == "--after") {
            const std::string text = value();
            if (!ParseSeconds(text, options.screenshotAfter)) {
                std::cerr << "poker: --after needs a number of seconds, not \"" << text << "\"\n";
                return 2;
            }
            afterGiven = true;
        } else if (arg == "--service") {
            config.Set("service", value());
        } else if (arg == "--config") {
            if (!config.LoadFile(value())) return 2;
        } else if (arg == "--data") {
            config.Set("data", value());
        } else if (arg == "--replay") {
            options.replayFile = value();
            std::error_code missing;
            if (!std::filesystem::is_regular_file(options.replayFile, missing)) {
                std::cerr << "poker: --replay needs a file of table events, not \"" << options.replayFile << "\"\n";
                return 2;
            }
        } else if (arg == "--hand-history") {
            options.handHistoryOpen = true;
        } else if (arg == "--frames") {
            options.frameLimit = std::strtol(value().c_str(), nullptr, 10);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::cerr << "poker: unknown option " << arg << "\n";
            Usage();
            return 2;
        }
    }
    if (options.handHistoryOpen && options.replayFile.empty()) {
        std::cerr << "poker: --hand-history goes with --replay FILE\n";
        return 2;
    }
    if (afterGiven && options.screenshotPath.empty()) {
        std::cerr << "poker: --after goes with --screenshot PATH\n";
        return 2;
    }
    options.mode = !options.screenshotPath.empty() ? Mode::Screenshot : (headless ? Mode::Headless : Mode::Window);

    // The window comes first: without a display there is nothing else to set up.
    std::unique_ptr<RenderDevice> window;
    if (options.mode == Mode::Window) {
        RenderDevice::WindowResult opened = RenderDevice::OpenWindow("Poker", 1280, 720);
        if (!opened.device) {
            if (opened.noDisplay) {
                NoDisplay(opened.error);
                return 3;
            }
            std::cerr << "poker: " << opened.error << "\n";
            return 1;
        }
        window = std::move(opened.device);
    }

    if (config.dataFolder.empty()) config.dataFolder = DefaultDataFolder();
    PrivateFiles::CreateFolder(config.dataFolder);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::unique_ptr<MemoryResources> resources = GeneratedResources();
    Engine* running = nullptr;
    Platform platform;
    platform.settings = std::make_unique<SqliteSettings>(config.dataFolder + "/settings.db");
    platform.credentials = std::make_unique<SecretServiceCredentialStore>();
    platform.http = std::make_unique<CurlHttpClient>();
    DesktopDevice::Options device;
    device.applicationVersion = config.applicationVersion;
    device.identifierFile = config.dataFolder + "/device-id";
    device.serviceIsLocal = config.serviceAddress.empty() || config.serviceAddress.find("127.0.0.1") != std::string::npos;
    device.onQuit = [&running] {
        if (running) running->RequestQuit();
    };
    if (window) {
        device.onKeepAwake = [](bool keepAwake) { keepAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    }
    platform.device = std::make_unique<DesktopDevice>(device);
    MixerAudioBackend* mixer = nullptr;
    if (window) {
        auto audio = std::make_unique<MixerAudioBackend>(*resources);
        mixer = audio.get();
        platform.audio = std::move(audio);
    } else {
        platform.audio = std::make_unique<NullAudioBackend>();
    }
    platform.resources = std::move(resources);
    Engine engine(std::move(platform));
    running = &engine;
    int64_t audioDueIn = Engine::NothingDue;
    if (mixer) {
        engine.AddFramePoll([&] { audioDueIn = mixer->CloseWhenSilent(engine.Clock().RealMicros()); },
                            [&audioDueIn] { return audioDueIn; });
    }
    // The multiplayer service: embedded in this process unless --service names one. A replay
    // brings its own stand-in and needs neither.
    std::unique_ptr<EmbeddedService> embedded;
    std::unique_ptr<FrameServiceClient> remote;
    if (options.replayFile.empty()) {
        if (config.serviceAddress.empty()) {
            embedded = std::make_unique<EmbeddedService>();
            if (const auto failed =
                    embedded->StartBackend(config.dataFolder + "/backend", EmbeddedBackendSettings(config))) {
                std::cerr << "poker: the embedded back end cannot start: " << *failed << "\n";
                return 1;
            }
            // The tables play from the back end's chip ledger.
            BackendService& backend = *embedded->Backend();
            embedded->OpenTables(backend.Ledger(),
                                 LedgerTableBank::TableSettings(backend.AccountStore(), backend.Ledger(), std::nullopt));
            embedded->PollEveryFrame(engine);
            engine.AddFramePoll([] {}, [client = &embedded->Client()] { return ConnectionDueIn(*client); });
            GameNetworkManager::SetClient(&embedded->Client());
        } else {
            if (!WebSocketChannel::ParseAddress(config.serviceAddress)) {
                std::cerr << "poker: --service needs ws://HOST:PORT or wss://HOST:PORT\n";
                return 2;
            }
            const std::string address = config.serviceAddress;
            remote = std::make_unique<FrameServiceClient>(
                [address] { return std::make_unique<WebSocketChannel>(address); }, EmbeddedService::EngineClock());
            engine.AddFramePoll([client = remote.get()] { client->Service(); },
                                [client = remote.get()] { return ConnectionDueIn(*client); });
            GameNetworkManager::SetClient(remote.get());
        }
        WebRpcAnswerRouter::Install();
        StartScene::Register(engine.Scenes());
        engine.Scenes().LoadScene(StartScene::Name);
    } else {
        std::vector<ReplayEvent> events = TableReplay::LoadEvents(options.replayFile);
        if (events.empty()) {
            std::cerr << "poker: no table event could be read from \"" << options.replayFile
                      << "\" (one event a line: its code, then its content)\n";
            return 2;
        }
        ReplayScene::Register(engine.Scenes(), std::move(events), {}, options.handHistoryOpen);
        engine.Scenes().LoadScene(ReplayScene::Name);
    }

    MainLoopOptions loop;
    loop.maxFrames = options.frameLimit;
    loop.keepRunning = [] { return !stopRequested; };
    int status = 0;
    long frames = 0;
    switch (options.mode) {
        case Mode::Screenshot:
            status = TakeScreenshot(engine, options, loop);
            break;
        case Mode::Headless:
            std::cout << "poker " << config.applicationVersion << ": running headless. Stop with Ctrl+C.\n";
            frames = RunMainLoop(engine, loop);
            Log::Info("poker: stopped after ", frames, " frames");
            break;
        case Mode::Window: {
            GameWindow game(engine, std::move(window));
            loop.wait = [&game](int64_t micros) { game.WaitForEvents(micros); };
            frames = RunMainLoop(engine, loop);
            Log::Info("poker: stopped after ", frames, " frames");
            break;
        }
    }
    running = nullptr;
    GameNetworkManager::SetClient(nullptr);
    return status;
}
