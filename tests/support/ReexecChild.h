#pragma once
// Runs this test program again as a child process in a named role, for behaviour that needs a
// process of its own: being killed mid-run, or a different session bus. A role's body runs from a
// static initialiser, before any test, and its return value is the child's exit code.
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ReexecChild {
public:
    struct Result {
        bool exited = false;
        int exitCode = -1;
        int signal = 0;
        bool timedOut = false;
        std::string output;  // stdout and stderr together
    };

    // A child that runs while the test talks to it; killed and reaped when it goes.
    class Process {
    public:
        Process() = default;
        Process(pid_t pid, int output) : pid_(pid), output_(output) {}
        ~Process();
        Process(Process&& other) noexcept;
        Process& operator=(Process&&) = delete;
        Process(const Process&) = delete;
        Process& operator=(const Process&) = delete;

        bool Started() const { return pid_ > 0; }
        // The child's next output line without its line break; none when it ended first or `limit` passed.
        std::optional<std::string> ReadLine(std::chrono::milliseconds limit);
        void Kill(int signal);
        // Collects the rest of the output and the way the child ended; kills it when it outlives `limit`.
        Result Wait(std::chrono::seconds limit);

    private:
        // Reads what is there within `limit`; false at the end of the output.
        bool ReadMore(std::chrono::milliseconds limit);

        pid_t pid_ = -1;
        int output_ = -1;
        std::string pending_;  // read but not yet handed out by ReadLine
        std::string all_;
    };

    // `environment` entries are "NAME=VALUE" to set or "NAME" to remove. The child is killed when
    // it outlives `limit`.
    static Result Run(const std::string& role, const std::vector<std::string>& environment,
                      std::chrono::seconds limit = std::chrono::seconds(60));
    // Not Started() when the child could not be started.
    static Process Start(const std::string& role, const std::vector<std::string>& environment);

    // Use as `[[maybe_unused]] const bool served = ReexecChild::Serve("role", &Body);` at namespace scope.
    static bool Serve(const char* role, int (*body)());
};
