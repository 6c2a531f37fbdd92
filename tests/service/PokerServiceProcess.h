#pragma once
// Starts the real poker-service program (or poker-backend, which takes the same --listen and
// --data) as a child (listening on 127.0.0.1, port 0), reads the port it prints, and stops it by
// its pid. Header-only so the service tests and the benchmarks share it. The program is looked up
// beside the running one (../app/poker-service) unless POKER_SERVICE_BINARY names it. Without
// --backend or --data, the back end inside the child keeps its data in a temporary folder of its
// own, removed at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

class PokerServiceProcess {
public:
    explicit PokerServiceProcess(std::string program = "poker-service") : program_(std::move(program)) {}
    PokerServiceProcess(const PokerServiceProcess&) = delete;
    PokerServiceProcess& operator=(const PokerServiceProcess&) = delete;
    ~PokerServiceProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) close(output_);
        if (!data_.empty()) {
            std::error_code error;
            std::filesystem::remove_all(data_, error);
        }
    }

    std::string Binary() const {
        if (const char* named = std::getenv("POKER_SERVICE_BINARY"); named && *named && program_ == "poker-service")
            return named;
        const auto self = std::filesystem::read_symlink("/proc/self/exe");
        return (self.parent_path().parent_path() / "app" / program_).string();
    }

    // Starts "poker-service --listen 127.0.0.1:0 <extra>" and waits (bounded) for its port line.
    bool Start(const std::vector<std::string>& extra = {}, std::chrono::seconds limit = std::chrono::seconds(30)) {
        const std::string program = Binary();
        if (!std::filesystem::exists(program)) {
            error_ = program + " is missing: build the " + program_ + " target";
            return false;
        }
        std::vector<std::string> args{program, "--listen", "127.0.0.1:0"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto given = [&](const char* option) {
            for (const std::string& arg : extra) {
                if (arg == option) return true;
            }
            return false;
        };
        if (!given("--backend") && !given("--data")) {
            if (data_.empty()) {
                std::string pattern = (std::filesystem::temp_directory_path() / "poker-service-XXXXXX").string();
                if (!mkdtemp(pattern.data())) {
                    error_ = "cannot make a data folder";
                    return false;
                }
                data_ = pattern;
            }
            args.insert(args.end(), {"--data", data_});
        }
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);

        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        output_ = pipeFds[0];
        if (spawned != 0) {
            pid_ = -1;
            error_ = "cannot start " + program;
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            const size_t newline = stdout_.find('\n');
            if (newline != std::string::npos) {
                const std::string line = stdout_.substr(0, newline);
                const size_t colon = line.rfind(':');
                port_ = colon == std::string::npos ? 0 : static_cast<uint16_t>(std::atoi(line.c_str() + colon + 1));
                if (port_ == 0) error_ = "unexpected first line: " + line;
                return port_ != 0;
            }
            if (!ReadSome(deadline)) {
                error_ = "no port line from " + program_ + "; output so far: " + stdout_;
                return false;
            }
        }
    }

    // Sends `signal` (0: none, for a program that ends by itself), then waits (bounded) for the exit,
    // calling `pump` meanwhile so clients in this process can answer the service's goodbye. The exit
    // code, or nullopt when it did not exit by itself.
    std::optional<int> Stop(int signal = SIGTERM, const std::function<void()>& pump = {},
                            std::chrono::seconds limit = std::chrono::seconds(20)) {
        if (pid_ <= 0) return std::nullopt;
        if (signal != 0) kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
            if (pump) {
                pump();
            } else {
                ReadSome(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
            }
        }
        pid_ = -1;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
    }

    // Reads the program's output (bounded) until it holds `text`; false when it does not come.
    bool WaitForOutput(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (stdout_.find(text) == std::string::npos) {
            if (!ReadSome(deadline)) return false;
        }
        return true;
    }

    uint16_t Port() const { return port_; }
    pid_t Pid() const { return pid_; }
    std::string Address() const { return "ws://127.0.0.1:" + std::to_string(port_); }
    const std::string& Error() const { return error_; }
    const std::string& Stdout() const { return stdout_; }

private:
    bool ReadSome(std::chrono::steady_clock::time_point deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || output_ < 0) return false;
        pollfd readable{output_, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof buffer);
        if (got <= 0) return false;
        stdout_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    std::string program_;
    pid_t pid_ = -1;
    int output_ = -1;
    std::string data_;
    uint16_t port_ = 0;
    std::string stdout_;
    std::string error_;
};
