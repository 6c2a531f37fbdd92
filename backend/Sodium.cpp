/*
 * Starts libsodium on the first call and ends the process if that fails.
 */
#include "backend/Sodium.h"

#include <sodium.h>

#include <cstdlib>

#include "engine/Log.h"

void Sodium::Require() {
    // sodium_init returns 1 when it was already started, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (ready) return;
    Log::Error("libsodium cannot start (no secure random source); the back end stops");
    std::abort();
}
