// The real poker program under Xvfb: launch, splash, login panel, a real click on the guest
// button (xdotool), and on to the "Lobby" scene against the embedded service.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ScopedTempDir.h"

// POSIX leaves this declaration to the program. It stands outside the unnamed namespace, where it
// would name a different variable from the C library's.
extern char** environ;

namespace {
// Goes two folders up from the running test: from /b/tests/t to /b, and then to /b/app/poker. If
// the link cannot be read, the path stays relative to the working folder.
std::filesystem::path Program(const char* relative) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path() / relative;
}

// Looks only in these three folders and does not read PATH.
bool OnPath(const std::string& name) {
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        if (access((std::string(folder) + "/" + name).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// A child whose output (stdout and stderr) is read as it comes.
struct Child {
    // A pid of -1 means there is no child to signal or wait for, and an out of -1 that there is
    // nothing to close. The destructor relies on both.
    pid_t pid = -1;
    int out = -1;
    std::string output;

    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
        int fds[2];
        // Close-on-exec keeps the pipe's own ends out of this and later children. The copies made
        // by dup2 do not inherit the flag, so the child's two output streams stay open.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        // The spawn call wants writable, null-terminated arrays, so the strings are copied. The
        // pointers stay valid because neither copy changes after they are taken.
        std::vector<std::string> args = arguments, env = environment;
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        // The program is looked up on this process's PATH, which is why a child can be started
        // with an empty environment. After a failure pid is unspecified and has to be set back.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // As long as the parent held the write end, reading would never reach the end of the
        // output after the child exits.
        close(fds[1]);
        out = fds[0];
    }
    // Asks the child to stop and then reaps it, so that no zombie stays behind.
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (out >= 0) close(out);
    }
    // Reads until `text` appears in the output or the seconds run out.
    bool WaitFor(const std::string& text, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        char buffer[4096];
        // Searches everything collected so far, so a text split over two reads is found, and one
        // that has already arrived returns true without reading.
        while (output.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0) return false;
            pollfd readable{out, POLLIN, 0};
            // A time-out or an interrupting signal goes back to the loop's start, where the
            // deadline decides.
            if (poll(&readable, 1, static_cast<int>(left)) <= 0) continue;
            const ssize_t got = read(out, buffer, sizeof buffer);
            if (got <= 0) return output.find(text) != std::string::npos;
            output.append(buffer, static_cast<size_t>(got));
        }
        return true;
    }
};

int RunToEnd(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    Child child(arguments, environment);
    if (child.pid <= 0) return -1;
    // Waits for a byte the tools are not expected to print, which amounts to reading until the
    // child closes its output. That also keeps a full pipe from blocking it.
    child.WaitFor("\x01", 20);
    int status = 0;
    waitpid(child.pid, &status, 0);
    // The child is reaped, and its number may be given to another process, so the destructor must
    // not signal it.
    child.pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Only lines ended by a newline count: "warning\n99\n" gives "99", but "9" alone gives nothing, as
// more digits may follow.
std::string DisplayNumber(const std::string& output) {
    size_t start = 0;
    while (true) {
        const size_t end = output.find('\n', start);
        if (end == std::string::npos) return "";
        const std::string line = output.substr(start, end - start);
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) return line;
        start = end + 1;
    }
}

// A private X display for one test, with the environment a child on it gets.
struct UnderXvfb : ::testing::Test {
    ScopedTempDir home;
    std::unique_ptr<Child> xvfb;
    std::vector<std::string> environment;

    void SetUp() override {
        // Skipping here also skips the test body, which could not run without the program or the
        // tools.
        if (!std::filesystem::exists(Program("app/poker"))) GTEST_SKIP() << "build the poker target first";
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh)";
        // Xvfb picks a free display and writes its number to its output.
        xvfb = std::make_unique<Child>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                                "1280x720x24", "-nolisten", "tcp"},
                                       std::vector<std::string>{});
        ASSERT_GT(xvfb->pid, 0);
        // Its warnings (several servers starting at once race for lock files) share the pipe, so the
        // number is the line made of digits alone.
        std::string number;
        // Up to 20 rounds of one second; each only gathers output and then looks for the number
        // again.
        for (int second = 0; second < 20 && number.empty(); ++second) {
            xvfb->WaitFor("\x01", 1);
            number = DisplayNumber(xvfb->output);
        }
        ASSERT_FALSE(number.empty()) << xvfb->output;
        const std::string display = ":" + number;
        // Children get just these entries and the two kinds copied below, so other settings of the
        // calling shell do not reach the game.
        environment = {"DISPLAY=" + display, "HOME=" + home.Path().string(), "LP_NUM_THREADS=0"};
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.starts_with("PATH=") || text.starts_with("DBUS_SESSION_BUS_ADDRESS=")) environment.push_back(text);
        }
        bool up = false;
        // A printed number alone is not taken as proof of a working display. A client has to
        // succeed on it, with up to 50 tries a tenth of a second apart.
        for (int tries = 0; tries < 50 && !up; ++tries) {
            up = RunToEnd({"xdotool", "getdisplaygeometry"}, environment) == 0;
            if (!up) usleep(100'000);
        }
        ASSERT_TRUE(up) << "Xvfb did not start on " << display << ": " << xvfb->output;
    }
};

bool HasSoundCard() {
    std::error_code error;
    // With the error argument a missing /dev/snd yields an empty walk instead of an exception, and
    // so the answer false. A name such as pcmC0D0p counts as a card.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        if (entry.path().filename().string().starts_with("pcmC")) return true;
    }
    return false;
}

TEST_F(UnderXvfb, WithoutASoundCardTheGameRunsSilentlyWithoutTheSoundSystemsNoise) {
    if (HasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
    Child poker({Program("app/poker").string(), "--frames", "30", "--data", home.File("data")}, environment);
    ASSERT_GT(poker.pid, 0);
    // The result is not checked here; the expectations below judge whatever output was collected.
    poker.WaitFor("stopped after 30 frames", 30);
    EXPECT_NE(poker.output.find("SDL's dummy audio driver"), std::string::npos) << poker.output;
    EXPECT_EQ(poker.output.find("ALSA"), std::string::npos) << poker.output;
    EXPECT_EQ(poker.output.find("[error]"), std::string::npos) << poker.output;
}

TEST_F(UnderXvfb, AGuestClickInTheRealWindowSignsInAndLoadsTheLobby) {
    environment.push_back("SDL_AUDIODRIVER=dummy");
    Child poker({Program("app/poker").string(), "--data", home.File("data")}, environment);
    ASSERT_GT(poker.pid, 0);
    ASSERT_TRUE(poker.WaitFor("login: login panel shown", 30)) << poker.output;
    // Drops the line just matched, because it begins with "login: " and would satisfy the next
    // wait before the click has had any effect.
    poker.output.clear();
    // The guest button's middle, in the window's own pixels.
    EXPECT_EQ(RunToEnd({"xdotool", "search", "--sync", "--name", "^Poker$", "mousemove", "--window", "%1", "890", "250",
                   "click", "1"},
                  environment),
              0);
    // Either line says the profile was created and stored and the lobby asked for.
    ASSERT_TRUE(poker.WaitFor("login: ", 30) && poker.WaitFor("\"Lobby\"", 30)) << poker.output;
    // If no newline has been read since the clearing, gives the line in progress a second to end
    // before it is searched.
    poker.WaitFor("\n", 1);
    EXPECT_EQ(poker.output.find("Login Failed!"), std::string::npos) << poker.output;
    if (poker.output.find("login: signed in, but this build has no \"Lobby\" scene") != std::string::npos) {
        GTEST_SKIP() << "signed in; this build registers no \"Lobby\" scene to load";
    }
    EXPECT_TRUE(poker.WaitFor("scene \"Lobby\" loaded", 10)) << poker.output;
}
}  // namespace
