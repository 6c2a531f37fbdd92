#pragma once
// The back end on the web: its HTTP end points (BackendHttpHandler) behind a listening
// BackendHttpServer, with the avatar pictures drawn into the picture folder where missing.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "backend/BackendHttpHandler.h"
#include "backend/BackendHttpServer.h"
#include "backend/BackendService.h"
#include "backend/Result.h"

class BackendWebServer {
public:
    struct Settings {
        BackendHttpHandler::Settings Handler;
        BackendHttpServer::Options Server;
        // The address players reach the back end at; empty: the listening address.
        std::string PublicAddress;
    };

    using Started = Result<std::unique_ptr<BackendWebServer>, std::string>;
    // Listens on `address`:`port` (0 picks one) over `service`, which must outlive the server; on
    // `io` when given (its owner drives it), else on an I/O context of its own.
    static Started Start(BackendService& service, Settings settings, const std::string& address, uint16_t port,
                         boost::asio::io_context* io = nullptr);

    // "http://HOST:PORT" it listens on.
    std::string BaseAddress() const { return server_->BaseAddress(); }
    BackendHttpServer& Server() { return *server_; }
    size_t Poll() { return server_->Poll(); }
    size_t Wait(std::chrono::milliseconds timeout) { return server_->Wait(timeout); }

private:
    BackendWebServer(BackendService& service, Settings settings, boost::asio::io_context* io);

    BackendHttpHandler handler_;
    std::unique_ptr<BackendHttpServer> server_;
};
