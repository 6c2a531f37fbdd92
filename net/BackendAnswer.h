#pragma once
// What the web back end gives back for one call: a return code (0 for an answer, an HTTP-like
// status for a refusal: 400 bad parameters, 403 not allowed, 404 unknown call, 500 storage) and
// the answer text, parameter 0 of the service's answer. A refusal still carries an answer of the
// call's own record wherever the client can show or ignore it.
#include <string>
#include <utility>

struct BackendAnswer {
    BackendAnswer() = default;
    BackendAnswer(int returnCode, std::string answer) : ReturnCode(returnCode), Answer(std::move(answer)) {}

    int ReturnCode = 0;
    std::string Answer;
    // The account the call proved itself to be by its session key, when the service asked for
    // that (WebRpcCaller::BY_SESSION_KEY); empty otherwise. Never sent to the client.
    std::string SignedInAs;
};
