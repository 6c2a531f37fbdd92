/*
 * A Clock on the machine's wall time, without state of its own.
 */
#pragma once
#include "backend/Clock.h"

class SystemClock : public Clock {
public:
    int64_t NowSeconds() const override;
};
