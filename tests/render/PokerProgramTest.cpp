// The poker program itself, run as a child process from the build tree.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/SdlHandles.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/ScopedTempDir.h"

extern char** environ;

namespace {
struct PokerRun {
    // Stays -1 when the program could not be started or was ended by a signal, so it matches none
    // of the codes the tests expect.
    int exitCode = -1;
    std::string output;
};

// Goes from the test's own executable, <build>/tests/NAME, up two levels and down to
// <build>/app/poker. If the link cannot be read, the result is the relative path app/poker.
std::filesystem::path PokerProgram() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / "app" / "poker";
}

// Runs poker with no display in reach: the variables that would lead SDL to one are removed.
PokerRun RunPoker(const std::vector<std::string>& arguments, const std::string& home) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // The part before the equals sign, so DISPLAY=:0 is matched as DISPLAY, while a longer
        // name that only begins that way is kept.
        const std::string name = text.substr(0, text.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "SDL_VIDEODRIVER" && name != "HOME" &&
            name != "XDG_DATA_HOME") {
            environment.push_back(text);
        }
    }
    // HOME is replaced and XDG_DATA_HOME dropped, so the child does not find the data of the
    // person running the tests.
    environment.push_back("HOME=" + home);
    environment.push_back("SDL_AUDIODRIVER=dummy");
    // These pointers lead into the strings of environment, which must not change until the spawn.
    // The list has to end with a null pointer, as argv does below.
    std::vector<char*> envp;
    for (auto& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = PokerProgram().string();
    // By convention the first argument is the program's own path.
    std::vector<std::string> argumentCopies{program};
    argumentCopies.insert(argumentCopies.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& argument : argumentCopies) argv.push_back(argument.data());
    argv.push_back(nullptr);

    PokerRun run;
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child. The copies made by dup2
    // lack that flag, so its output and error streams both stay joined to the pipe.
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end, or read would never report the end of the output
    // after the child exits.
    close(fds[1]);
    // No child exists here, so there is nothing to wait for, and the result keeps its -1.
    if (spawned != 0) {
        close(fds[0]);
        return run;
    }
    // One limit for the whole run: each poll gets only the time that is left, so steady output
    // cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buffer[4096];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        pollfd readable{fds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, and the check above decides whether
        // time is up.
        if (poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        // Zero means that every writer has closed the pipe, normally because the child has exited.
        if (got <= 0) break;
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(fds[0]);
    int status = 0;
    // Also reached after a kill, so the child is collected and leaves no zombie.
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

class PokerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so an unbuilt program shows as
        // skipped, not failed.
        if (!std::filesystem::exists(PokerProgram())) GTEST_SKIP() << "build the poker target first: " << PokerProgram();
    }
    // Fresh for each test; it serves as the child's HOME and holds its data folder.
    ScopedTempDir home;
};

TEST_F(PokerProgramTest, WithoutADisplayItExplainsXvfbAndFails) {
    const PokerRun run = RunPoker({"--data", home.File("data")}, home.Path().string());
    // A missing display has its own exit code, 3, apart from the 2 of refused options.
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("xvfb-run -s \"-screen 0 1280x720x24\" bash scripts/run.sh"), std::string::npos)
        << run.output;
}

TEST_F(PokerProgramTest, ScreenshotDrawsTheLoginPanelOffScreenAfterTheSplash) {
    const std::string shot = RenderFixture::OutputFolder() + "/login-panel.png";
    // The output folder outlives the run, so an old picture must go or it could pass for a new
    // one.
    std::filesystem::remove(shot);
    const PokerRun run = RunPoker({"--screenshot", shot, "--after", "2.5", "--data", home.File("data")},
                             home.Path().string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SurfacePtr loaded(IMG_Load(shot.c_str()));
    ASSERT_TRUE(loaded) << IMG_GetError();
    // Brings the file to 32 bits a pixel, whatever the PNG held, so that the lambda below can read
    // whole Uint32 values.
    SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    ASSERT_EQ(picture->w, 1280);
    ASSERT_EQ(picture->h, 720);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes, so the row is found on a byte pointer before the cast, and x then
        // counts pixels.
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch)[x];
    };
    // The guest button's gold, beside its white caption.
    const Uint32 guest = pixel(660, 250);
    // Red sits in bits 16 to 23 and blue in the lowest eight. Gold has much red and little blue.
    EXPECT_GT((guest >> 16) & 0xFF, 180u);
    EXPECT_LT(guest & 0xFF, 60u);
    int lettering = 0;
    for (int y = 230; y < 270; ++y) {
        // Blue tells the white letters from the gold behind them. The area is 380 by 40 pixels,
        // and more than 300 of its 15200 must be light.
        for (int x = 700; x < 1080; ++x) lettering += (pixel(x, y) & 0xFF) > 200;
    }
    EXPECT_GT(lettering, 300);
    EXPECT_NE(run.output.find("login panel shown"), std::string::npos) << run.output;
}

TEST_F(PokerProgramTest, BadOptionValuesAreRefusedWithAnErrorLine) {
    // Each case needs at least two arguments, as the trace below reads both.
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--service", ""}, "--service needs ws://HOST:PORT"},
        {{"--service", "http://x"}, "--service needs ws://HOST:PORT"},
        {{"--login-panel", "lobby"}, "--login-panel needs web, register or reset"},
        {{"--config", "/nonexistent/poker.conf"}, "cannot read the configuration file"},
        {{"--after", "2"}, "--after goes with --screenshot"},
        {{"first", "second"}, "unknown option second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        std::vector<std::string> arguments = c.arguments;
        // Should a bad value be accepted by mistake, these options still end the run after one
        // frame without a window.
        arguments.insert(arguments.end(), {"--headless", "--frames", "1", "--data", home.File("data")});
        // Keeps only the bad pair, such as --frames abc, so that the added --frames 1 cannot take
        // its place.
        if (c.arguments[0] == "--frames") arguments.resize(2);
        const PokerRun run = RunPoker(arguments, home.Path().string());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(std::string("poker: ") + c.says), std::string::npos) << run.output;
    }
}

TEST_F(PokerProgramTest, HelpExplainsEveryOptionAndTheConfigurationFile) {
    const PokerRun run = RunPoker({"--help"}, home.Path().string());
    EXPECT_EQ(run.exitCode, 0);
    // The list is written by hand, so a new option is checked here only once its text is added.
    for (const char* text : {"ADDRESS", "--headless", "--screenshot PATH", "--after SECONDS", "--login-panel PANEL",
                             "--service ws://HOST:PORT", "--config FILE", "--data DIR", "--frames N", "--replay FILE",
                             "--hand-history", "--help", "\"key = value\"", "backend", "image_server", "store_seed"}) {
        EXPECT_NE(run.output.find(text), std::string::npos) << text;
    }
}

TEST_F(PokerProgramTest, TheDataFolderIsTheUsersAlone) {
    ASSERT_EQ(::mkdir(home.File("open").c_str(), 0755), 0);
    // mkdir's mode is reduced by the umask, so chmod makes sure that the folder really starts as
    // 0755 and the program has something to tighten.
    ASSERT_EQ(::chmod(home.File("open").c_str(), 0755), 0);
    // One folder exists already with wider rights; the other is missing along with its parent.
    for (const std::string& folder : {home.File("open"), home.File("new/data")}) {
        SCOPED_TRACE(folder);
        const PokerRun run = RunPoker({"--headless", "--frames", "2", "--data", folder}, home.Path().string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        struct stat status {};
        ASSERT_EQ(::stat(folder.c_str(), &status), 0);
        // The mask drops the file type and keeps the permission and special bits, so the mode must
        // be exactly 0700.
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat((folder + "/settings.db").c_str(), &status), 0);
        // Only the group and other bits are tested; the owner's may vary.
        EXPECT_EQ(status.st_mode & 077, 0u);
    }
}

TEST_F(PokerProgramTest, BadScreenshotOptionsAreRefused) {
    // The time is not a number, is negative, or comes without a picture; the last case joins two
    // options that do not go together. None may leave a file behind.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--screenshot", home.File("x.png"), "--after", "soon"},
          std::vector<std::string>{"--screenshot", home.File("x.png"), "--after", "-1"},
          std::vector<std::string>{"--after", "1"},
          std::vector<std::string>{"--screenshot", home.File("x.png"), "--hand-history"}}) {
        const PokerRun run = RunPoker(arguments, home.Path().string());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_FALSE(std::filesystem::exists(home.File("x.png")));
    }
}

TEST_F(PokerProgramTest, AReplayFileWithNoReadableEventIsRefused) {
    static constexpr char bytes[] = "\x93\x07\xff\x00\x9c binary \x01\x02";
    // The length is given because the bytes include a zero, at which a string built from the
    // pointer alone would end. The minus one drops the literal's terminator.
    const std::string random(bytes, sizeof bytes - 1);
    for (const std::string& content : {std::string(), std::string("not json at all\n{\"x\":\n"), random}) {
        const std::string file = home.File("broken.events");
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the child starts. Each round replaces the file.
        std::ofstream(file, std::ios::binary) << content;
        const std::string shot = home.File("shot.png");
        const PokerRun run =
            RunPoker({"--replay", file, "--screenshot", shot, "--after", "1", "--data", home.File("data")},
                     home.Path().string());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("no table event could be read"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(shot));
    }
}
}  // namespace
