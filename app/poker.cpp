// The game client: in a window by default; --headless runs the engine without one;
// --screenshot PATH --after SECONDS draws one frame off-screen after that much game time;
// --replay FILE plays a recorded table-event stream at a table instead of the start screen;
// --hand-history opens its hand-history panel from the start. A first plain argument is the
// address the game was opened with (an e-mail pass link from the desktop entry).
#include <SDL2/SDL.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "engine/RandomHex.h"
#include "engine/MainLoop.h"
#include "engine/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/DesktopDevice.h"
#include "engine/platform/DesktopPicturePicker.h"
#include "engine/platform/PrivateFiles.h"
#include "engine/platform/SecretServiceCredentialStore.h"
#include "engine/platform/SqliteSettings.h"
#include "engine/render/GameWindow.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "net/StoreReceipt.h"
#include "scenes/LobbyScene.h"
#include "scenes/LoginSceneBuilder.h"
#include "scenes/PopupPreviewScene.h"
#include "scenes/ReplayScene.h"
#include "session/DesktopStore.h"
#include "session/FrameServiceClient.h"
#include "session/GameNetworkManager.h"
#include "session/WebSocketChannel.h"
#include "settings/AppConfig.h"
#include "settings/Constants.h"

namespace {
// Set by the handler for SIGINT and SIGTERM; the loops read it through
// MainLoopOptions::keepRunning, so the current frame is finished before the program stops.
volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

// Screenshot and Headless run without a window and so with the null audio backend; Window alone
// opens a display and sound.
enum class Mode { Window, Headless, Screenshot };

// What the command line asks for beyond AppConfig, which holds the settings that a configuration
// file can give too.
struct Options {
    Mode mode = Mode::Window;
    // Negative means no limit; 0 is a real limit that lets no frame run.
    long frameLimit = -1;
    std::string screenshotPath;
    double screenshotAfter = 0.0;
    std::string replayFile;
    bool handHistoryOpen = false;
    std::string launchAddress;
    std::string loginPanel;  // "web", "register" or "reset": opened over the login panel at start
    std::string previewPopup;
};

// The embedded tables' chips: the back end's database in the data folder, with its ledger.

std::string DefaultDataFolder() {
    // An empty variable counts as unset. The last fallback is relative to the working directory,
    // so settings and the embedded database then depend on where the game is started.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/poker-client";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/poker-client";
    return ".poker-client";
}

void Usage() {
    std::cout <<
        "usage: poker [OPTIONS] [ADDRESS]\n"
        "\n"
        "The poker game client, in a 1280 x 720 window. By default it runs the multiplayer service,\n"
        "its table logic and the web back end inside its own process.\n"
        "\n"
        "  ADDRESS                 the address the game was opened with; one with \"?KEY=EMAIL\" signs in\n"
        "                          with that e-mail pass (the desktop entry passes its links here)\n"
        "  --headless              run the engine without a window (stop with Ctrl+C)\n"
        "  --screenshot PATH       draw off-screen and save one frame as a PNG, then exit\n"
        "  --after SECONDS         with --screenshot: game seconds to run first (default 0)\n"
        "  --login-panel PANEL     open \"web\" (web login), \"register\" or \"reset\" (password reset)\n"
        "                          over the login panel once it shows\n"
        "  --service ws://HOST:PORT  connect to a poker-service (or wss://) instead of the embedded one\n"
        "  --config FILE           read settings from FILE (see below); later options override it\n"
        "  --data DIR              data folder: settings, device identifier, embedded back end\n"
        "                          (default $XDG_DATA_HOME/poker-client or ~/.local/share/poker-client)\n"
        "  --frames N              stop after N frames (a whole number)\n"
        "  --replay FILE           play a recorded table-event stream at a table\n"
        "  --hand-history          with --replay: open the hand-history panel from the start\n"
        "  --preview POPUP         show one lobby popup (bonus, profile, shop, settings) with sample data\n"
        "  -h, --help              show this help\n"
        "\n"
        "The configuration file has one \"key = value\" setting a line; \"#\" starts a comment line.\n"
        "Keys: service (as --service; empty runs the embedded service), backend (the web back end's\n"
        "address), image_server (the picture server's address), version (the application version\n"
        "sent to the back end), data (as --data), store_seed (64 hex digits: the desktop store's key;\n"
        "with the embedded back end it is made once and kept in the data folder as store-seed).\n";
}

void NoDisplay(const std::string& reason) {
    std::cerr << "poker: cannot open the game window: " << reason << ".\n"
              << "Run it under a virtual display:\n"
              << "  xvfb-run -s \"-screen 0 1280x720x24\" bash scripts/run.sh\n"
              << "or without a window: --headless, or --screenshot PATH [--after SECONDS] for one picture.\n";
}

// Seconds as a finite, non-negative number with nothing after it.
bool ParseSeconds(const std::string& text, double& seconds) {
    // strtod stops at the first character it cannot use, so "1.5s" leaves `end` at "s" and is
    // refused. It also accepts "inf" and "nan", which isfinite turns away. `seconds` is written
    // even when the answer is false.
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
        // A malformed seed gives no public key and becomes an empty one, so the back end still
        // starts and the problem shows as a warning.
        settings.StorePublicKey = StoreReceipt::PublicKeyOfSeed(config.storeSeed).value_or("");
        if (settings.StorePublicKey.empty())
            Log::Warning("poker: store_seed is not 64 hex digits; purchases are refused");
    }
    return settings;
}

// With the back end inside this process the desktop store and the back end share one key: made
// once for the data folder and kept there, readable by its owner alone.
std::string EmbeddedStoreSeed(const std::string& dataFolder) {
    const std::string path = dataFolder + "/store-seed";
    std::ifstream in(path);
    std::string seed;
    // Reads one word, without the line end, and keeps it only if a public key can be derived from
    // it. A missing, empty or damaged file falls through to a new seed, which overwrites it.
    if (in >> seed && StoreReceipt::PublicKeyOfSeed(seed)) return seed;
    seed = RandomHex(32);
    // A failed write does not stop the game: the seed is still returned, but the next start will
    // make another.
    if (!PrivateFiles::WriteFile(path, seed + "\n")) Log::Warning("poker: the store key is kept for this run only");
    return seed;
}

// While a connection to the service is open or opening, data may arrive at any time and the
// service's own timers run inside its poll: the loop looks this often. Without one, nothing comes.
int64_t ConnectionDueIn(const FrameServiceClient& client) {
    // In microseconds: 20 ms, or about 50 looks a second while a channel exists.
    constexpr int64_t OpenConnectionMicros = 20'000;
    return client.HasChannel() ? OpenConnectionMicros : Engine::NothingDue;
}

// Registers the generators' pictures and sounds with one store, which the caller then owns.
std::unique_ptr<MemoryResources> GeneratedResources() {
    auto resources = std::make_unique<MemoryResources>();
    const int pictures = ArtGenerator::Register(*resources);
    const int sounds = SoundGenerator::Register(*resources);
    Log::Info("assets: ", pictures, " pictures and ", sounds, " sounds, each made when first used");
    return resources;
}

// Without a sound card or a sound server SDL would try ALSA, which prints its failures to the
// terminal; SDL's dummy driver plays silently instead. A driver the user chose is kept.
void ChooseAudioDriver() {
    // Each early return leaves SDL to choose its driver as usual; the dummy driver is set only
    // when no sign of sound output was found. An empty variable counts as unset.
    if (const char* chosen = std::getenv("SDL_AUDIODRIVER"); chosen && *chosen) return;
    if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return;
    std::error_code error;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path folder(runtime);
        // The error_code overloads make a folder that cannot be examined count as having no
        // socket, instead of throwing.
        if (std::filesystem::exists(folder / "pulse" / "native", error) ||
            std::filesystem::exists(folder / "pipewire-0", error)) {
            return;
        }
    }
    // When /dev/snd cannot be opened, the iterator starts at its end and the loop body never runs.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        // ALSA names playback devices like "pcmC0D0p" and capture devices like "pcmC0D0c", so a
        // machine with only a microphone does not count as having sound.
        if (name.starts_with("pcmC") && name.ends_with("p")) return;
    }
    Log::Info("audio: no sound card or sound server; the game stays silent (SDL's dummy audio driver)");
    // The last argument replaces an existing value, needed because the variable may be set but
    // empty. It must be set before the mixer opens SDL audio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Steps the engine in whole frames of 1/60 s of game time, without waiting, until the due
// time, then draws one frame off-screen and saves it: the same run gives the same picture.
int TakeScreenshot(Engine& engine, const Options& options, const MainLoopOptions& loop) {
    auto device = RenderDevice::OpenOffscreen(1280, 720);
    if (!device) return 1;
    Log::Info("screenshot: drawing with ", device->Description());
    Renderer renderer(device->Renderer(), engine.GetResources());
    // 1/60 s rounded up to whole microseconds: 59 steps add up to 983'353 and 60 to 1'000'020, so
    // one second of game time takes 60 steps.
    constexpr int64_t FrameMicros = 16'667;
    const int64_t due = SecondsToMicros(options.screenshotAfter);
    bool taken = false;
    bool saved = false;
    // The callback holds references to this function's locals, so it must be taken out of the
    // engine before they go; see the SetRenderer(nullptr) after the loop.
    engine.SetRenderer([&] {
        // Frames before the due time are not drawn at all. `taken` keeps a further call, after the
        // quit request, from drawing and saving a second picture.
        if (taken || engine.Clock().GameMicros() < due) return;
        taken = true;
        renderer.Draw(engine.Scenes());
        saved = device->SavePng(options.screenshotPath);
        engine.RequestQuit();
    });
    // Ends when the picture has been tried, at the frame limit or on a stop signal; the last two
    // can come before the due time.
    for (long frames = 0; !engine.QuitRequested() && (loop.maxFrames < 0 || frames < loop.maxFrames) &&
                          (!loop.keepRunning || loop.keepRunning());
         ++frames) {
        engine.Step(FrameMicros);
    }
    engine.SetRenderer(nullptr);
    // Tells a run cut short from a picture that was drawn but could not be saved; both exit with
    // 1.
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
    // A reference to the shared configuration, so what the options set here is also what other
    // code reads through AppConfig::Current().
    AppConfig& config = AppConfig::Current();
    Options options;
    bool headless = false;
    bool afterGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves `i` past the value it returns, so the loop does not read it again as an option.
        // Without a following argument the program ends with status 2.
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
            const std::string address = value();
            if (address.empty()) {
                std::cerr << "poker: --service needs ws://HOST:PORT or wss://HOST:PORT, not an empty text\n";
                return 2;
            }
            config.Set("service", address);
        } else if (arg == "--config") {
            const std::string file = value();
            // The file is applied at its place among the arguments: it can override options given
            // before it, and those after it override the file.
            if (!config.LoadFile(file)) {
                std::cerr << "poker: cannot read the configuration file \"" << file << "\"\n";
                return 2;
            }
        } else if (arg == "--data") {
            config.Set("data", value());
        } else if (arg == "--replay") {
            options.replayFile = value();
            std::error_code missing;
            // Refuses folders as well as missing files; the error_code overload keeps a path that
            // cannot be examined from throwing.
            if (!std::filesystem::is_regular_file(options.replayFile, missing)) {
                std::cerr << "poker: --replay needs a file of table events, not \"" << options.replayFile << "\"\n";
                return 2;
            }
        } else if (arg == "--preview") {
            options.previewPopup = value();
            if (!PopupPreviewScene::IsPreview(options.previewPopup)) {
                std::cerr << "poker: --preview shows bonus, profile, shop or settings, not \"" << options.previewPopup
                          << "\"\n";
                return 2;
            }
        } else if (arg == "--hand-history") {
            options.handHistoryOpen = true;
        } else if (arg == "--frames") {
            const std::string text = value();
            char* end = nullptr;
            // strtol reports an out-of-range number only through errno and never clears it, so an
            // old error would otherwise refuse a good number.
            errno = 0;
            options.frameLimit = std::strtol(text.c_str(), &end, 10);
            // "12x" leaves `end` at "x" and is refused, as are an empty text, an overflow and a
            // negative count; 0 passes.
            if (text.empty() || *end != '\0' || errno != 0 || options.frameLimit < 0) {
                std::cerr << "poker: --frames needs a whole number of frames, not \"" << text << "\"\n";
                return 2;
            }
        } else if (arg == "--login-panel") {
            options.loginPanel = value();
            if (options.loginPanel != "web" && options.loginPanel != "register" && options.loginPanel != "reset") {
                std::cerr << "poker: --login-panel needs web, register or reset, not \"" << options.loginPanel
                          << "\"\n";
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (!arg.starts_with("-") && options.launchAddress.empty()) {
            // Only the first plain argument is the address; a second one falls through to the
            // unknown-option error.
            options.launchAddress = arg;
        } else {
            std::cerr << "poker: unknown option " << arg << "\n";
            Usage();
            return 2;
        }
    }
    // Combinations are checked after all arguments are read, so the order of the options does not
    // matter.
    if (options.handHistoryOpen && options.replayFile.empty()) {
        std::cerr << "poker: --hand-history goes with --replay FILE\n";
        return 2;
    }
    if (!options.previewPopup.empty() && !options.replayFile.empty()) {
        std::cerr << "poker: --preview and --replay each make the whole screen; give one\n";
        return 2;
    }
    if (afterGiven && options.screenshotPath.empty()) {
        std::cerr << "poker: --after goes with --screenshot PATH\n";
        return 2;
    }
    // A screenshot path wins over --headless when both are given.
    options.mode = !options.screenshotPath.empty() ? Mode::Screenshot : (headless ? Mode::Headless : Mode::Window);

    // The window comes first: without a display there is nothing else to set up.
    std::unique_ptr<RenderDevice> window;
    if (options.mode == Mode::Window) {
        RenderDevice::WindowResult opened = RenderDevice::OpenWindow("Poker", 1280, 720);
        if (!opened.device) {
            // A missing display has its own exit status, 3, and a hint; other failures to open the
            // window exit with 1.
            if (opened.noDisplay) {
                NoDisplay(opened.error);
                return 3;
            }
            std::cerr << "poker: " << opened.error << "\n";
            return 1;
        }
        window = std::move(opened.device);
    }

    // Filled in only now, so that both --data and a configuration file had their chance to name
    // the folder.
    if (config.dataFolder.empty()) config.dataFolder = DefaultDataFolder();
    PrivateFiles::CreateFolder(config.dataFolder);
    // Only a run with the embedded back end needs a seed of its own making; one from the
    // configuration is kept. This comes after the folder is created, because the seed is stored
    // there, and before the store and the back end read it.
    if (config.storeSeed.empty() && config.serviceAddress.empty() && options.replayFile.empty() &&
        options.previewPopup.empty()) {
        config.storeSeed = EmbeddedStoreSeed(config.dataFolder);
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    std::unique_ptr<MemoryResources> resources = GeneratedResources();
    // The device is built before the engine that takes it over, so its quit callback reaches the
    // engine through this pointer. It is null until the engine exists and again after the main
    // loop, and a quit request then does nothing.
    Engine* running = nullptr;
    Platform platform;
    platform.settings = std::make_unique<SqliteSettings>(config.dataFolder + "/settings.db");
    platform.credentials = std::make_unique<SecretServiceCredentialStore>();
    platform.http = std::make_unique<CurlHttpClient>();
    platform.picker = std::make_unique<DesktopPicturePicker>(config.dataFolder);
    DesktopDevice::Options device;
    device.applicationVersion = config.applicationVersion;
    device.launchAddress = options.launchAddress;
    device.identifierFile = config.dataFolder + "/device-id";
    device.serviceIsLocal = config.serviceAddress.empty() || config.serviceAddress.find("127.0.0.1") != std::string::npos;
    device.onQuit = [&running] {
        if (running) running->RequestQuit();
    };
    if (window) {
        device.onKeepAwake = [](bool keepAwake) { keepAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver(); };
    }
    platform.device = std::make_unique<DesktopDevice>(device);
    // A second, non-owning pointer: the engine owns the audio backend through the platform, while
    // the frame poll below needs the mixer's own method.
    MixerAudioBackend* mixer = nullptr;
    if (window) {
        ChooseAudioDriver();
        // The mixer gets the resources by reference before the unique_ptr is moved into the
        // platform. Moving the pointer leaves the object where it is, so the reference stays
        // valid; after the move `*resources` would be a null dereference.
        auto audio = std::make_unique<MixerAudioBackend>(*resources);
        mixer = audio.get();
        platform.audio = std::move(audio);
    } else {
        platform.audio = std::make_unique<NullAudioBackend>();
    }
    platform.resources = std::move(resources);
    Engine engine(std::move(platform));
    // From here a quit request from the device reaches the engine.
    running = &engine;
    // Passes the result of the mixer's poll to the function that tells the loop when to look
    // again; until the first poll nothing is due.
    int64_t audioDueIn = Engine::NothingDue;
    if (mixer) {
        engine.AddFramePoll([&] { audioDueIn = mixer->CloseWhenSilent(engine.Clock().RealMicros()); },
                            [&audioDueIn] { return audioDueIn; });
    }
    // The multiplayer service: embedded in this process unless --service names one. A replay
    // brings its own stand-in and needs neither.
    std::unique_ptr<EmbeddedService> embedded;
    // At most one of `embedded` and `remote` is made, and neither for a replay or a preview. Both
    // are declared after the engine and so destroyed before it.
    std::unique_ptr<FrameServiceClient> remote;
    // The chip shop buys from the desktop store, whose receipts the back end checks.
    DesktopStore store(engine, config.storeSeed);
    // Registers a pointer to a local, which is why it is set back to null at the end of main.
    InAppStore::SetCurrent(&store);
    if (!options.previewPopup.empty()) {
        PopupPreviewScene::Register(engine.Scenes(), options.previewPopup);
        engine.Scenes().LoadScene(PopupPreviewScene::Name);
    } else if (options.replayFile.empty()) {
        if (config.serviceAddress.empty()) {
            embedded = std::make_unique<EmbeddedService>();
            // The order matters: the back end must be started before it can serve HTTP, and its
            // served address and ledger are used further down.
            if (const auto failed =
                    embedded->StartBackend(config.dataFolder + "/backend", EmbeddedBackendSettings(config))) {
                std::cerr << "poker: the embedded back end cannot start: " << *failed << "\n";
                return 1;
            }
            // The client's plain HTTP requests (the pass sign-in, the upload, pictures) reach the
            // embedded back end over loopback HTTP.
            if (const auto failed = embedded->ServeBackend()) {
                std::cerr << "poker: the embedded back end cannot serve HTTP: " << *failed << "\n";
                return 1;
            }
            // Replaces whatever addresses the configuration gave, so the client's requests and
            // pictures go to the back end in this process.
            config.backendAddress = config.imageServerAddress = embedded->BackendAddress();
            // The tables play from the back end's chip ledger.
            BackendService& backend = *embedded->Backend();
            // Without a seed the tables get a random one. Building the settings also involves the
            // ledger, since computer players play from the house account there.
            embedded->OpenTables(backend.Ledger(),
                                 LedgerTableBank::TableSettings(backend.AccountStore(), backend.Ledger(), std::nullopt));
            embedded->PollEveryFrame(engine);
            // The first function does no work; the entry is there for the second, which keeps the
            // loop from sleeping longer than 20 ms while the client has a channel.
            engine.AddFramePoll([] {}, [client = &embedded->Client()] { return ConnectionDueIn(*client); });
            GameNetworkManager::SetClient(&embedded->Client());
        } else {
            // Checked here and not at --service, because the address may also come from a
            // configuration file.
            if (!WebSocketChannel::ParseAddress(config.serviceAddress)) {
                std::cerr << "poker: --service needs ws://HOST:PORT or wss://HOST:PORT\n";
                return 2;
            }
            // The factory keeps its own copy of the address and makes a new channel from it each
            // time the client calls it.
            const std::string address = config.serviceAddress;
            remote = std::make_unique<FrameServiceClient>(
                [address] { return std::make_unique<WebSocketChannel>(address); }, EmbeddedService::EngineClock());
            // Here the poll itself services the client, and the due time follows from whether a
            // channel exists afterwards or not.
            engine.AddFramePoll([client = remote.get()] { client->Service(); },
                                [client = remote.get()] { return ConnectionDueIn(*client); });
            GameNetworkManager::SetClient(remote.get());
        }
        // The answer router and both scenes are in place before the login scene is loaded, so
        // signing in can lead on to the lobby.
        WebRpcAnswerRouter::Install();
        LoginSceneBuilder::Register(engine.Scenes());
        LobbyScene::Register(engine.Scenes());
        engine.Scenes().LoadScene(LoginSceneBuilder::Name);
        if (!options.loginPanel.empty()) LoginSceneBuilder::OpenPanelWhenShown(engine, options.loginPanel);
    } else {
        std::vector<ReplayEvent> events = TableReplay::LoadEvents(options.replayFile);
        // Covers an unreadable file as well as one without a single usable event: either way there
        // would be nothing to play.
        if (events.empty()) {
            std::cerr << "poker: no table event could be read from \"" << options.replayFile
                      << "\" (one event a line: its code, then its content)\n";
            return 2;
        }
        ReplayScene::Register(engine.Scenes(), std::move(events), {}, options.handHistoryOpen);
        engine.Scenes().LoadScene(ReplayScene::Name);
    }

    // Shared by all three modes: the frame limit and the stop signal work the same in a screenshot
    // run, which has its own loop.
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
            // No `wait` is set in this mode, as there are no window events to wait for.
            frames = RunMainLoop(engine, loop);
            Log::Info("poker: stopped after ", frames, " frames");
            break;
        case Mode::Window: {
            // Takes over the window and lives only inside this case. `loop.wait` refers to it, so
            // the loop must not be run again after the block.
            GameWindow game(engine, std::move(window));
            loop.wait = [&game](int64_t micros) { game.WaitForEvents(micros); };
            frames = RunMainLoop(engine, loop);
            Log::Info("poker: stopped after ", frames, " frames");
            break;
        }
    }
    // Clears the quit callback's pointer and the two global ones while the engine, client and
    // store still exist; they are destroyed when main returns, and nothing running during that
    // should reach them through these.
    running = nullptr;
    GameNetworkManager::SetClient(nullptr);
    InAppStore::SetCurrent(nullptr);
    // Still 0 unless a screenshot failed; reaching the frame limit or a stop signal is a normal
    // end for the other modes.
    return status;
}
