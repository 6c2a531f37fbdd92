/*
 * Keeps the state of one connection, while a derived stream class does the actual reading and
 * writing and calls back with the results. Send puts frames in a queue that WriteNext and
 * FrameWritten empty one at a time, and a close waits its turn behind the frame being written. Two
 * flags mark the end: reported_ means the owner has been told, ended_ that the socket was told to
 * close and the queue is gone. They are separate because a protocol fault is reported before the
 * close frame has gone out.
 */
#include "net/WebSocketConnection.h"

#include <boost/beast/websocket/error.hpp>
#include <utility>

#include "engine/Log.h"
#include "net/WebSocketQueueBudget.h"

namespace websocket = boost::beast::websocket;

WebSocketConnection::WebSocketConnection(Options options, Handlers handlers)
    : options_(std::move(options)), handlers_(std::move(handlers)) {
    // No shared_ptr owns the object yet, so shared_from_this cannot work during this call.
    if (options_.budget) options_.budget->Join(*this);
}

WebSocketConnection::~WebSocketConnection() {
    // Releases the held frames while the connection is still a member of the budget. The derived
    // part is already destroyed here, so the virtual CloseSocket cannot be used.
    DropQueue();
    if (options_.budget) options_.budget->Leave(*this);
}

std::string WebSocketConnection::CloseReasonText(const std::string& reason) {
    constexpr size_t kLimit = 123;
    if (reason.size() <= kLimit) return reason;
    // reason[cut] is the first byte left out. If it is a UTF-8 continuation byte, its character
    // began earlier, so the cut moves back to the lead byte. With a three-byte character at
    // indexes 122 to 124, cut goes from 123 to 122 and the whole character is dropped.
    size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(reason[cut]) & 0xC0) == 0x80) --cut;
    return reason.substr(0, cut);
}

const char* WebSocketConnection::PeerRole() const {
    return options_.role == Role::Client ? "the service" : "the client";
}

LogLevel WebSocketConnection::EndLevel() const {
    // A client has one connection, and losing it matters; a server sees clients come and go.
    return options_.role == Role::Client ? LogLevel::Warning : LogLevel::Info;
}

bool WebSocketConnection::Send(SharedFrame frame) {
    if (ended_ || reported_ || closing_ || !open_) return false;
    const auto self = shared_from_this();
    // The frame being written still counts, as it stays in the queue until FrameWritten. Reaching
    // the limit exactly is allowed: with a limit of 1000 and 900 queued, a frame of 100 passes and
    // one of 101 ends the connection.
    if (queuedBytes_ + frame->size() > options_.maxQueuedBytes) {
        Log::Warning(options_.component, ": ", options_.peer, " does not read its frames; closing");
        Overflow("too many unread frames");
        return false;
    }
    queuedBytes_ += frame->size();
    // Has to come before the move below, which leaves `frame` empty.
    if (options_.budget) options_.budget->Hold(frame);
    queue_.push_back(std::move(frame));
    if (options_.budget) {
        // Shedding may end this very connection and drop the frame just queued, hence the check of
        // ended_ after it.
        options_.budget->Shed();
        if (ended_) return false;
    }
    // One write runs at a time; if one is under way, its completion picks this frame up.
    if (!writing_) WriteNext();
    return true;
}

void WebSocketConnection::Close(CloseCode code, const std::string& reason) {
    if (ended_ || reported_ || closing_) return;
    // The owner may let go of this connection when it hears `ended`.
    const auto self = shared_from_this();
    if (!open_) {
        // Still in the handshake: nothing to say goodbye to.
        End(reason);
        return;
    }
    closing_ = true;
    closeCode_ = code;
    closeReason_ = reason;
    // With a write under way, WriteNext starts the close once the queue is empty.
    if (!writing_) StartClose();
}

void WebSocketConnection::Fail(const std::string& reason) {
    const auto self = shared_from_this();
    End(reason);
}

void WebSocketConnection::Abandon() {
    if (ended_) return;
    ended_ = true;
    // Set without calling the handler, so a later Report returns at once.
    reported_ = true;
    DropQueue();
    CloseSocket();
}

void WebSocketConnection::Upgraded(const boost::system::error_code& error, const std::string& finding) {
    if (ended_ || reported_) return;
    if (error) {
        const std::string what = finding.empty() ? error.message() : finding + " (" + error.message() + ")";
        Log::Warning(options_.component, ": handshake with ", options_.peer, " failed: ", what);
        End("WebSocket handshake failed: " + what);
        return;
    }
    open_ = true;
    if (handlers_.opened) handlers_.opened();
    // The opened handler may have ended the connection. If it only called Close, reading still
    // starts, because the peer's close frame has to be read.
    if (!ended_ && !reported_) ReadFrame();
}

bool WebSocketConnection::FrameRead(const boost::system::error_code& error, bool text, std::string_view data) {
    if (ended_) return false;
    if (error) {
        ReadFailed(error);
        return false;
    }
    if (!text) {
        Log::Warning(options_.component, ": ", options_.peer, " sent a binary frame; closing");
        FailWithClose(CloseCode::PolicyError, "binary frames are not accepted");
        return false;
    }
    // After Close, frames still come until the peer's close frame; nobody wants them.
    if (!closing_ && handlers_.frame) handlers_.frame(data);
    // The frame handler may have ended the connection, and then no further read may start.
    return !ended_;
}

void WebSocketConnection::ReadFailed(const boost::system::error_code& error) {
    // Once a close is under way, a failed read is its expected end, so the reason given to Close
    // is used and nothing is logged.
    if (closing_ || reported_) {
        End(closeReason_);
        return;
    }
    const auto [peerCode, peerReason] = PeerClose();
    std::string fault;
    // A close frame that came in counts even when the TCP teardown after it failed.
    if (error == websocket::error::closed || peerCode != 0) {
        // Gives, for example, "closed by the client (1001): bye".
        std::string reason = std::string("closed by ") + PeerRole() + " (" + std::to_string(peerCode) + ")";
        if (!peerReason.empty()) reason += ": " + peerReason;
        Log::Write(EndLevel(), options_.component + ": " + options_.peer + " " + reason);
        End(reason);
        return;
    }
    if (error == websocket::error::message_too_big) {
        fault = "sent a frame over " + std::to_string(options_.maxIncomingFrameBytes) + " bytes";
    } else if (error == websocket::error::bad_frame_payload) {
        fault = "sent a text frame that is not UTF-8";
    } else if (error == websocket::condition::protocol_violation) {
        fault = "broke the WebSocket protocol (" + error.message() + ")";
    } else {
        const std::string reason = "connection lost: " + error.message();
        Log::Write(EndLevel(), options_.component + ": " + options_.peer + " " + reason);
        End(reason);
        return;
    }
    Log::Warning(options_.component, ": ", options_.peer, " ", fault, "; closing");
    End(std::string(PeerRole()) + " " + fault);
}

void WebSocketConnection::WriteNext() {
    if (queue_.empty()) {
        writing_ = false;
        if (closing_) StartClose();
        return;
    }
    writing_ = true;
    // The frame stays at the front during the write, which keeps it alive and counted.
    WriteFrame(queue_.front());
}

void WebSocketConnection::FrameWritten(const boost::system::error_code& error) {
    // The queue was already dropped and released, so going on would release frames twice.
    if (ended_) return;
    if (error) {
        if (closing_ || reported_) {
            End(closeReason_);
        } else {
            Log::Write(EndLevel(), options_.component + ": sending to " + options_.peer + " failed: " + error.message());
            End("connection lost: " + error.message());
        }
        return;
    }
    if (!queue_.empty()) {
        queuedBytes_ -= queue_.front()->size();
        if (options_.budget) options_.budget->Release(queue_.front());
        queue_.pop_front();
    }
    WriteNext();
}

void WebSocketConnection::StartClose() {
    // Close, WriteNext and FailWithClose all lead here, but just one close frame may be sent.
    if (closeStarted_ || ended_) return;
    closeStarted_ = true;
    // reported_ is set at this point only after FailWithClose, which gets the short time-out of
    // 1000 ms.
    WriteClose(closeCode_, CloseReasonText(closeReason_), reported_ ? kFaultCloseTimeout : options_.handshakeTimeout);
}

void WebSocketConnection::CloseWritten() { End(closeReason_); }

void WebSocketConnection::FailWithClose(CloseCode code, const std::string& reason) {
    if (ended_ || reported_) return;
    closeCode_ = code;
    closeReason_ = reason;
    // Set before Report, so that a Send or Close from inside the ended handler is refused.
    closing_ = true;
    Report(reason);
    // What is queued is not for a peer that broke the protocol; the frame being written finishes.
    while (queue_.size() > (writing_ ? 1u : 0u)) {
        queuedBytes_ -= queue_.back()->size();
        if (options_.budget) options_.budget->Release(queue_.back());
        queue_.pop_back();
    }
    if (!writing_) StartClose();
}

void WebSocketConnection::Overflow(const std::string& reason) {
    if (ended_) return;
    ended_ = true;
    DropQueue();
    if (options_.budget) options_.budget->Leave(*this);
    CloseSocket();
    if (reported_) return;
    // Set before posting, so no other path can report in the meantime. The posted action holds the
    // connection alive until it has run.
    reported_ = true;
    Post([self = shared_from_this(), reason] {
        const auto ended = std::exchange(self->handlers_.ended, nullptr);
        if (ended) ended(reason, self->open_);
    });
}

void WebSocketConnection::DropQueue() {
    if (options_.budget) {
        for (const auto& frame : queue_) options_.budget->Release(frame);
    }
    queue_.clear();
    queuedBytes_ = 0;
}

void WebSocketConnection::End(const std::string& reason) {
    if (ended_) return;
    // Set first, so completions caused by closing the socket find the connection ended and do
    // nothing.
    ended_ = true;
    DropQueue();
    CloseSocket();
    Report(reason);
}

void WebSocketConnection::Report(const std::string& reason) {
    if (reported_) return;
    reported_ = true;
    // Taken out of the member first, so the handler cannot run twice and what it captured is freed
    // afterwards. open_ is never reset, so it tells whether the upgrade ever succeeded.
    const auto ended = std::exchange(handlers_.ended, nullptr);
    if (ended) ended(reason, open_);
}
