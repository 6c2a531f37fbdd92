#pragma once
// The back end called directly, in the same process (the embedded service). Calls wait for the
// next Poll, so an answer never arrives inside the request that asked for it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/BackendAnswer.h"
#include "service/BackendGateway.h"

class DirectBackendGateway : public BackendGateway {
public:
    using Function = std::function<BackendAnswer(const std::string& method,
                                                 const std::map<std::string, std::string>& parameters)>;

    explicit DirectBackendGateway(Function function);

    void Call(const std::string& method, const std::map<std::string, std::string>& parameters,
              Done done) override;
    // Runs the calls made before it; calls made meanwhile wait for the next one.
    void Poll(int64_t nowMicros) override;

private:
    struct PendingCall {
        std::string method;
        std::map<std::string, std::string> parameters;
        Done done;
    };

    Function function_;
    std::vector<PendingCall> pending_;
};
