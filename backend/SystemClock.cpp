/*
 * Gives the wall time as whole seconds since the epoch, dropping the fraction.
 */
#include "backend/SystemClock.h"

#include <chrono>

int64_t SystemClock::NowSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
