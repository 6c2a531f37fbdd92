#pragma once
// Runs this test program again as a child process in a named role, for behaviour that needs a
// process of its own: being killed mid-run, or a different session bus. A role's body runs from a
// static initialiser, before any test, and its return value is the child's exit code.
#include <chrono>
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

    // `environment` entries are "NAME=VALUE" to set or "NAME" to remove. The child is killed when
    // it outlives `limit`.
    static Result Run(const std::string& role, const std::vector<std::string>& environment,
                      std::chrono::seconds limit = std::chrono::seconds(60));

    // Use as `[[maybe_unused]] const bool served = ReexecChild::Serve("role", &Body);` at namespace scope.
    static bool Serve(const char* role, int (*body)());
};
