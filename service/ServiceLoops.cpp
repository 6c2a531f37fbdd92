/*
 * Runs queued and timed work on worker threads, each with its own io_context, beside a control
 * loop that the caller runs. Work given to Post first refreshes its loop's clock value, which Now
 * hands out by reference. Timed work goes from At into a map by due time; Arm waits for the
 * earliest entry, and RunDue runs what is due and arms again.
 */
#include "service/ServiceLoops.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <map>
#include <optional>
#include <thread>

namespace asio = boost::asio;

struct ServiceLoops::Loop {
    asio::io_context io{1};
    // Keeps run() from returning while the loop has nothing queued.
    asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(io);
    std::thread thread;
    // Written and read on this loop's thread only, like the rest below.
    int64_t now = 0;
    // Timed work by when it is due; one timer waits for the earliest.
    std::multimap<int64_t, std::function<void()>> due;
    asio::steady_timer timer{io};
    std::optional<int64_t> armedFor;
};

ServiceLoops::ServiceLoops(size_t workers, Clock clock) : clock_(std::move(clock)) {
    for (size_t i = 0; i < workers; ++i) loops_.push_back(std::make_unique<Loop>());
}

ServiceLoops::~ServiceLoops() { Stop(); }

void ServiceLoops::Start() {
    // Stop does not clear this flag, so the loops cannot be started a second time.
    if (started_) return;
    started_ = true;
    for (auto& loop : loops_) {
        loop->thread = std::thread([&io = loop->io] { io.run(); });
    }
}

void ServiceLoops::Stop() {
    for (auto& loop : loops_) {
        loop->guard.reset();
        loop->io.stop();
    }
    // Every loop is told to stop before the first join, so the workers wind down side by side.
    for (auto& loop : loops_) {
        if (loop->thread.joinable()) loop->thread.join();
    }
}

asio::io_context& ServiceLoops::Worker(size_t index) { return loops_[index]->io; }

const int64_t& ServiceLoops::Now(size_t loop) const { return loops_[loop]->now; }

void ServiceLoops::Post(size_t index, std::function<void()> work) {
    Loop& loop = *loops_[index];
    asio::post(loop.io, [this, &loop, work = std::move(work)] {
        loop.now = clock_();
        work();
    });
}

void ServiceLoops::At(size_t index, int64_t dueMicros, std::function<void()> work) {
    // Called on the loop itself: the rooms ask for their own ticks.
    Loop& loop = *loops_[index];
    loop.due.emplace(dueMicros, std::move(work));
    Arm(loop);
}

void ServiceLoops::Arm(Loop& loop) {
    if (loop.due.empty()) return;
    const int64_t earliest = loop.due.begin()->first;
    // A wait that ends no later than the earliest entry will do. If it is armed for 500 and work
    // due at 300 arrives, it is set again for 300.
    if (loop.armedFor && *loop.armedFor <= earliest) return;
    loop.armedFor = earliest;
    loop.timer.expires_after(std::chrono::microseconds(std::max<int64_t>(earliest - clock_(), 0)));
    loop.timer.async_wait([this, &loop](const boost::system::error_code& error) {
        // Moving the expiry cancels the old wait, which ends here with an error and leaves
        // armedFor to the new one.
        if (error) return;
        loop.armedFor.reset();
        RunDue(loop);
    });
}

void ServiceLoops::RunDue(Loop& loop) {
    loop.now = clock_();
    // What is due now; work it adds for now waits for the next round.
    std::vector<std::function<void()>> ready;
    while (!loop.due.empty() && loop.due.begin()->first <= loop.now) {
        ready.push_back(std::move(loop.due.begin()->second));
        loop.due.erase(loop.due.begin());
    }
    for (auto& work : ready) work();
    Arm(loop);
}

void ServiceLoops::Nudge() {
    for (auto& loop : loops_) {
        // Posted, not called, because the timed work belongs to the worker's thread.
        asio::post(loop->io, [this, &loop = *loop] { RunDue(loop); });
    }
}

void ServiceLoops::PostToHost(std::function<void()> work) { asio::post(control_, std::move(work)); }
