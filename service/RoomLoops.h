#pragma once
// Where the rooms of a service host run when they do not run on the host's own thread: a few
// event loops, each on its thread. A room lives on one loop for its whole life, so its plug-in
// stays single-threaded code; the host talks to it only by posting work there, and the room
// answers by posting work back to the host's loop. Work posted to one loop runs in the order it
// was posted.
#include <cstddef>
#include <cstdint>
#include <functional>

class RoomLoops {
public:
    virtual ~RoomLoops() = default;
    virtual size_t Count() const = 0;
    // Runs `work` on loop `loop` (0 to Count() - 1).
    virtual void Post(size_t loop, std::function<void()> work) = 0;
    // Runs `work` on loop `loop` once its clock reaches `dueMicros`.
    virtual void At(size_t loop, int64_t dueMicros, std::function<void()> work) = 0;
    // Runs `work` on the host's loop.
    virtual void PostToHost(std::function<void()> work) = 0;
    // The clock of loop `loop`, read on it: set before each piece of work runs there.
    virtual const int64_t& Now(size_t loop) const = 0;
};
