#include "tests/support/ReexecChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {
constexpr const char* kRoleVariable = "POKER_TEST_CHILD_ROLE";

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const std::string& role, const std::vector<std::string>& changes) {
    std::vector<std::string> names{kRoleVariable};
    for (const auto& change : changes) names.push_back(NameOf(change));
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const auto& name : names) replaced = replaced || NameOf(text) == name;
        if (!replaced) result.push_back(text);
    }
    for (const auto& change : changes) {
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    result.push_back(std::string(kRoleVariable) + "=" + role);
    return result;
}
}  // namespace

bool ReexecChild::Serve(const char* role, int (*body)()) {
    const char* requested = std::getenv(kRoleVariable);
    if (requested && std::strcmp(requested, role) == 0) std::exit(body());
    return true;
}

ReexecChild::Result ReexecChild::Run(const std::string& role, const std::vector<std::string>& environment,
                                     std::chrono::seconds limit) {
    Result result;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> envStrings = ChildEnvironment(role, environment);
    std::vector<char*> envp;
    for (auto& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buffer[4096];
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0) result.output.append(buffer, static_cast<size_t>(got));
        else if (got == 0) break;
    }
    close(pipeFds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
