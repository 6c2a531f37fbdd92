#pragma once
// Where the back end reads the time: whole seconds since 1970 (UTC). Tests hand in their own.
#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t NowSeconds() const = 0;
};
