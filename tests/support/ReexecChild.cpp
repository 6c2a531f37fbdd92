/*
 * Starts the running executable again with a role name in its environment and collects its stdout
 * and stderr through one pipe. Start builds the environment and spawns; the child meets its role
 * in Serve, runs the body and exits there. The parent holds a Process with the pid and the pipe's
 * read end. ReadLine and Wait both pull bytes through ReadMore, and the destructor kills and reaps
 * a child that Wait has not reaped.
 */
#include "tests/support/ReexecChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace {
constexpr const char* kRoleVariable = "POKER_TEST_CHILD_ROLE";

// Without a '=' find returns npos and the whole text is the name, so "A" and "A=1" both give "A".
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const std::string& role, const std::vector<std::string>& changes) {
    std::vector<std::string> names{kRoleVariable};
    for (const auto& change : changes) names.push_back(NameOf(change));
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // Inherited entries named by a change are left out here, and only changes with a '=' are
        // added below: "A=1" replaces A, while "A" alone removes it. The role variable is in the
        // list too, so the child gets just the new role.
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
    // Exiting during static initialisation keeps the child from reaching main and running the
    // tests itself.
    if (requested && std::strcmp(requested, role) == 0) std::exit(body());
    return true;
}

ReexecChild::Process ReexecChild::Start(const std::string& role, const std::vector<std::string>& environment) {
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> envStrings = ChildEnvironment(role, environment);
    std::vector<char*> envp;
    // These pointers refer into envStrings, which must stay unchanged until the spawn.
    for (auto& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string argv0 = program;
    char* argv[] = {argv0.data(), nullptr};

    int pipeFds[2];
    // O_CLOEXEC closes both original pipe ends in the child; the copies dup2 puts on stdout and
    // stderr do not carry the flag and stay open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would never report the end of the output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return {};
    }
    return Process(pid, pipeFds[0]);
}

ReexecChild::Result ReexecChild::Run(const std::string& role, const std::vector<std::string>& environment,
                                     std::chrono::seconds limit) {
    Process child = Start(role, environment);
    if (!child.Started()) return {};
    return child.Wait(limit);
}

ReexecChild::Process::Process(Process&& other) noexcept
    : pid_(other.pid_), output_(other.output_), pending_(std::move(other.pending_)), all_(std::move(other.all_)) {
    // The moved-from object must give up both handles, or its destructor would kill the child and
    // close the pipe.
    other.pid_ = -1;
    other.output_ = -1;
}

ReexecChild::Process::~Process() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_ >= 0) close(output_);
}

bool ReexecChild::Process::ReadMore(std::chrono::milliseconds limit) {
    if (output_ < 0) return false;
    pollfd readable{output_, POLLIN, 0};
    // A timeout or a failed poll counts as "not at the end"; the callers' deadlines stop their
    // loops.
    if (poll(&readable, 1, static_cast<int>(limit.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(output_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) {
        close(output_);
        output_ = -1;
        return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
    all_.append(buffer, static_cast<size_t>(got));
    return true;
}

std::optional<std::string> ReexecChild::Process::ReadLine(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        const size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        // Passing on only the time left keeps many small reads from stretching the limit. If the
        // output ends in an unfinished line, that text is not returned here but stays in all_.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !ReadMore(left)) return std::nullopt;
    }
}

void ReexecChild::Process::Kill(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

ReexecChild::Result ReexecChild::Process::Wait(std::chrono::seconds limit) {
    Result result;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (output_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            Kill(SIGKILL);
            break;
        }
        ReadMore(left);
    }
    // This is the output since the start, including lines ReadLine has already handed out.
    result.output = all_;
    if (pid_ <= 0) return result;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the pid may be reused by the system, so it is forgotten before Kill or the
    // destructor could signal another process.
    pid_ = -1;
    result.exited = WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}
