#pragma once
// Where the service sends web remote calls: the web back end, over HTTP in the network server or
// by a direct call when embedded. `done` gets the back end's return code and answer text (the
// answer's parameter 0), and the account the back end found the caller to be by its session key
// when the call asked for that (WebRpcCaller::BY_SESSION_KEY), else empty; it is called once,
// from Poll() or later, never from inside Call().
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class BackendGateway {
public:
    virtual ~BackendGateway() = default;
    using Done = std::function<void(int returnCode, std::string answer, std::string signedInAs)>;

    virtual void Call(const std::string& method, const std::map<std::string, std::string>& parameters,
                      Done done) = 0;
    // The host calls it on every tick, with the host's clock; a gateway that needs no driving
    // leaves it empty.
    virtual void Poll(int64_t /*nowMicros*/) {}
};
