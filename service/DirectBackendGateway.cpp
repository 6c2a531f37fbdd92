/*
 * Queues each call and runs the queue on the host's next Poll, passing the function's answer to
 * the call's callback.
 */
#include "service/DirectBackendGateway.h"

#include <exception>

#include "engine/Log.h"

DirectBackendGateway::DirectBackendGateway(Function function) : function_(std::move(function)) {}

void DirectBackendGateway::Call(const std::string& method, const std::map<std::string, std::string>& parameters,
                                Done done) {
    pending_.push_back(PendingCall{method, parameters, std::move(done)});
}

void DirectBackendGateway::Poll(int64_t) {
    std::vector<PendingCall> calls;
    // Emptying pending_ first lets a callback make new calls without disturbing this loop.
    calls.swap(pending_);
    for (auto& call : calls) {
        // This answer stands when no function is set; an exception gives the same one, so the
        // caller still hears back.
        BackendAnswer answer{-1, ""};
        try {
            if (function_) answer = function_(call.method, call.parameters);
        } catch (const std::exception& exception) {
            Log::Error("Service: the back end failed on ", call.method, ": ", exception.what());
            answer = BackendAnswer{-1, ""};
        }
        if (call.done) call.done(answer.ReturnCode, std::move(answer.Answer), std::move(answer.SignedInAs));
    }
}
