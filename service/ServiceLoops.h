#pragma once
// The event loops of a threaded service: the host's own loop (Control, run by the caller's main
// loop) and Count() worker loops, each on a thread of its own. The WebSocket server spreads the
// connections' sockets over the workers, and the host puts each room on one of them (RoomLoops).
// Stop() ends the threads; work still queued then is dropped with the loops.
#include <boost/asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "service/RoomLoops.h"

class ServiceLoops final : public RoomLoops {
public:
    using Clock = std::function<int64_t()>;

    ServiceLoops(size_t workers, Clock clock);
    ~ServiceLoops() override;
    ServiceLoops(const ServiceLoops&) = delete;
    ServiceLoops& operator=(const ServiceLoops&) = delete;

    void Start();
    // Waits for the worker threads to finish what they are running; idempotent.
    void Stop();
    // Every worker runs the timed work that is due by the clock now: for a clock that is not the
    // steady clock (tests step theirs).
    void Nudge();

    boost::asio::io_context& Control() { return control_; }
    boost::asio::io_context& Worker(size_t index);

    size_t Count() const override { return loops_.size(); }
    void Post(size_t loop, std::function<void()> work) override;
    void At(size_t loop, int64_t dueMicros, std::function<void()> work) override;
    void PostToHost(std::function<void()> work) override;
    const int64_t& Now(size_t loop) const override;

private:
    struct Loop;
    void Arm(Loop& loop);
    void RunDue(Loop& loop);

    Clock clock_;
    std::vector<std::unique_ptr<Loop>> loops_;
    // Declared after the workers so it goes first: an accept still pending on it holds a socket of
    // a worker's context, which must outlive it.
    boost::asio::io_context control_{1};
    bool started_ = false;
};
