#pragma once
#include <cstdint>

#include "backend/Clock.h"

// The back end's clock in a test: it stands still until the test moves it.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t now = 1'700'000'000) : now_(now) {}
    int64_t NowSeconds() const override { return now_; }
    void Advance(int64_t seconds) { now_ += seconds; }

private:
    int64_t now_;
};
