#pragma once
// The back end's HTTP end points on a loopback port of a BackendServiceTestBed, and a raw HTTP
// client that writes requests byte for byte and reads the responses, moving the server along
// while it waits (bounded), all on the test's thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/BackendWebServer.h"
#include "tests/backend/BackendServiceTestBed.h"

struct HttpReply {
    // 0: no response came (the server closed the connection or the wait ran out).
    int Status = 0;
    // Names in lower case.
    std::map<std::string, std::string> Headers;
    std::string Body;
    std::string Header(const std::string& name) const;
};

class RawHttpConnection {
public:
    explicit RawHttpConnection(uint16_t port, std::function<void()> pump);
    ~RawHttpConnection();
    RawHttpConnection(const RawHttpConnection&) = delete;
    RawHttpConnection& operator=(const RawHttpConnection&) = delete;

    // Writes all of `bytes` (false when the server closed first).
    bool Write(const std::string& bytes);
    // One response; `head`: it has no body whatever its length says.
    HttpReply Read(bool head = false);
    // Whether the server closed the connection (reads to its end, bounded).
    bool ClosedByServer();

private:
    bool Fill();

    int socket_ = -1;
    std::function<void()> pump_;
    std::string buffer_;
    bool closed_ = false;
};

class BackendHttpTestBed {
public:
    static constexpr const char* ServiceKey = "test-service-key-0123456789";

    explicit BackendHttpTestBed(BackendWebServer::Settings settings = Defaults());
    static BackendWebServer::Settings Defaults();

    void Pump() { web->Poll(); }
    uint16_t Port() const { return web->Server().Port(); }
    std::unique_ptr<RawHttpConnection> Connect();

    // One request on a connection of its own.
    HttpReply Send(const std::string& raw, bool head = false);
    HttpReply Get(const std::string& target);
    // A form POST; `headers` are whole lines, each ending in "\r\n".
    HttpReply Post(const std::string& path, const std::map<std::string, std::string>& form,
                   const std::string& headers = "");
    HttpReply PostAsService(const std::string& path, const std::map<std::string, std::string>& form);
    static std::string FormOf(const std::map<std::string, std::string>& form);

    // The files now in the upload folder.
    size_t UploadCount() const;

    BackendServiceTestBed backend;
    std::string pictureFolder;
    std::unique_ptr<BackendWebServer> web;
};
